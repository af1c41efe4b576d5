// A write the game acknowledged is kept when the tab dies right after: the game earns gold
// and stores a language, the driver's answer says both are stored, then the tab's renderer
// is crashed, or the whole browser is killed with SIGKILL, and the page opened again in the
// same profile finds both values. Run by scripts/browser-test.
"use strict";

const { describe, it, before, after } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("fs");
const os = require("os");
const path = require("path");

const { launch } = require("./lib/browser");
const { ROOT, startServer } = require("./lib/server");
const { openGame } = require("./lib/game");

const SITE = process.env.QUILLMERE_WEB_SITE || path.join(ROOT, "build-web", "site");

const KILLS = [
  {
    how: "the tab's renderer crashed",
    async kill(chrome, page) {
      const session = await page.target().createCDPSession();
      const crashed = new Promise((resolve) => page.once("error", resolve));
      // The answer never comes (the renderer is gone): the page's crash is what is waited for.
      session.send("Page.crash").catch(() => {});
      await crashed;
      await page.close().catch(() => {});
      return chrome;
    },
  },
  {
    how: "the whole browser killed",
    async kill(chrome) {
      chrome.browser.process().kill("SIGKILL");
      await new Promise((resolve) => chrome.browser.process().once("exit", resolve));
      return launch({ profile: chrome.userDataDir });
    },
  },
];

describe("an acknowledged write outlives a killed tab", () => {
  let server;
  before(async () => { server = await startServer(SITE); });
  after(async () => { if (server) await server.stop(); });

  for (const { how, kill } of KILLS) {
    it(`keeps gold and the language when ${how}`, async () => {
      const profile = fs.mkdtempSync(path.join(os.tmpdir(), "quillmere-durable-"));
      let chrome = await launch({ profile });
      try {
        const { page, game } = await openGame(chrome.browser, server.origin);
        await game.chooseFirstLanguage(3);
        await game.startClassic(0);
        const before = await game.pref("AltinDeger");
        await game.answer("GameManager");
        // The driver answers once what the tap changed has reached the browser's storage.
        const earned = await game.pref("AltinDeger");
        assert.equal(earned, before + 2);

        chrome = await kill(chrome, page);
        const again = await openGame(chrome.browser, server.origin);
        assert.equal(await again.game.pref("AltinDeger"), earned);
        assert.equal(await again.game.pref("DilDeger"), 3);
      } finally {
        await chrome.close();
        fs.rmSync(profile, { recursive: true, force: true });
      }
    });
  }
});
