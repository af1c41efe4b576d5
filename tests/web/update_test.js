// A new build served in place of the one a phone has kept: the next visit shows the new page,
// its service worker takes over, caches the new build and drops the old build's cache, and the
// game starts from the new files. Two sites are made from the web build (the second with its
// script changed), the server's web folder switching from one to the other under it.
// Run by scripts/browser-test (QUILLMERE_WEB_BUILD: the web build's output, build-web/web).
"use strict";

const { describe, it, before, after } = require("node:test");
const assert = require("node:assert/strict");
const { execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");

const { launch, phonePage } = require("./lib/browser");
const { ROOT, startServer } = require("./lib/server");
const { Game } = require("./lib/game");

const BUILD = process.env.QUILLMERE_WEB_BUILD || path.join(ROOT, "build-web", "web");
const LATER = process.env.QUILLMERE_WEB_LATER || path.join(ROOT, "build-web", "assets", "later");

function makeSite(build, out) {
  const later = fs.existsSync(LATER) ? ["--later", LATER] : [];
  execFileSync("/usr/bin/python3", [path.join(ROOT, "tools", "web", "make_site.py"), "--build", build, "--out", out, ...later],
               { stdio: "ignore" });
  return JSON.parse(/const files = (\{.*?\});/.exec(fs.readFileSync(path.join(out, "index.html"), "utf8"))[1]);
}

const cacheNames = (page) => page.evaluate(() => caches.keys());
const scriptOfPage = (page) => page.evaluate(() => [...document.scripts].map((s) => s.src).find((s) => /quillmere\.[0-9a-f]+\.js$/.test(s)));

describe("a new build served in place of the kept one", () => {
  let dir, server, chrome;
  before(async () => {
    dir = fs.mkdtempSync(path.join(os.tmpdir(), "quillmere-update-"));
  });
  after(async () => {
    if (chrome) await chrome.close();
    if (server) await server.stop();
    fs.rmSync(dir, { recursive: true, force: true });
  });

  it("is what the next visit starts, with only its own cache kept", async () => {
    const site = path.join(dir, "site");
    const first = makeSite(BUILD, site);
    server = await startServer(site);
    chrome = await launch();
    const page = await phonePage(chrome.browser);
    await page.goto(`${server.origin}/`, { waitUntil: "load" });
    await new Game(page).started();
    await page.evaluate(() => navigator.serviceWorker.ready);
    const kept = await cacheNames(page);
    assert.equal(kept.length, 1);

    // The second build: the same game with its script changed, so every name that hashes it
    // and the build's id change.
    const second = path.join(dir, "build2");
    fs.cpSync(BUILD, second, { recursive: true });
    fs.appendFileSync(path.join(second, "quillmere.js"), "\n// the second build\n");
    const next = makeSite(second, site);
    assert.notEqual(next["quillmere.js"], first["quillmere.js"]);

    await page.reload({ waitUntil: "load" });
    const game = new Game(page);
    await game.started();
    assert.ok((await scriptOfPage(page)).endsWith(next["quillmere.js"]), "the new page and script at once");
    // The browser looks for a new worker after the page has loaded and installs it in its
    // own time: the test waits for the caches to change, a minute at most.
    await page.waitForFunction(async (old) => {
      const names = await caches.keys();
      return names.length === 1 && names[0] !== old;
    }, { timeout: 60000, polling: 100 }, kept[0]);
    const cached = await page.evaluate((name) => caches.open(name).then((c) => c.keys()).then((r) => r.map((q) => q.url)),
                                       (await cacheNames(page))[0]);
    assert.ok(cached.some((url) => url.endsWith(next["quillmere.js"])), "the new script kept for offline play");
    assert.ok(!cached.some((url) => url.endsWith(first["quillmere.js"])), "the old one gone");
  });
});
