// The web game played in headless chromium as a 412 x 915 touch phone, by taps: the
// first-run panel, the app installable, a classic game won, a survival game to its end, a
// picture word spelled, a language change in the settings, the back gesture, a reload that
// keeps gold, level results and the language, and a reload with the server gone that still
// plays from the service worker's cache. Then a screenshot of each screen in the four languages, for a person to
// look at. Run by scripts/browser-test:
//   node --test tests/web/play_test.js   (QUILLMERE_WEB_SITE: the site; QUILLMERE_WEB_SHOTS: where shots go)
"use strict";

const { describe, it, before, after } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("fs");
const path = require("path");

const { launch } = require("./lib/browser");
const { ROOT, startServer } = require("./lib/server");
const { openGame } = require("./lib/game");

const SITE = process.env.QUILLMERE_WEB_SITE || path.join(ROOT, "build-web", "site");
const SHOTS = process.env.QUILLMERE_WEB_SHOTS || path.join(ROOT, "build-web", "shots");
const LANGUAGES = ["en", "es", "fr", "tr"];
const texts = JSON.parse(fs.readFileSync(path.join(ROOT, "assets", "Data", "Diller.json"), "utf8"));

describe("the web game on a phone", () => {
  let server, chrome, page, game;
  const pageErrors = [];

  const untilScene = (name) => game.untilScene(name);
  const untilShown = (name, shown = true) => game.untilShown(name, shown);
  const shot = (name) => game.shot(path.join(SHOTS, `${name}.png`));

  // Opens the settings panel, picks language `index` by its flag and confirms.
  async function chooseLanguage(index) {
    await game.tap("BulVeAc:DonTLoad");
    await untilShown("AyarlarObje");
    await game.tap(`YeniDilDegis:${index}#1`);
    await game.tap("SahneDeDataDilOnay");
    await untilShown("AyarlarObje", false);
  }

  before(async () => {
    fs.mkdirSync(SHOTS, { recursive: true });
    server = await startServer(SITE);
    chrome = await launch();
    ({ page, game } = await openGame(chrome.browser, server.origin, { errors: pageErrors }));
  });

  after(async () => {
    if (chrome) await chrome.close();
    if (server) await server.stop();
  });

  it("shows the first-run language panel and takes a tapped language", async () => {
    assert.equal(await game.scene(), "Apps");
    assert.equal((await game.get("TekSeferSorPanel")).shown, true);
    await shot("first-run-panel");
    await game.chooseFirstLanguage(0);
    assert.equal(await game.pref("DilDeger"), 0);
    assert.equal((await game.get("AnaSahneObjesi")).shown, true);
  });

  it("is installable from its manifest, linked once the first frame has shown", async () => {
    await page.evaluate(() => navigator.serviceWorker.ready);
    const session = await page.target().createCDPSession();
    const manifest = await session.send("Page.getAppManifest");
    assert.equal(new URL(manifest.url).pathname, "/manifest.webmanifest");
    assert.deepEqual(manifest.errors, []);
    assert.deepEqual((await session.send("Page.getInstallabilityErrors")).installabilityErrors, []);
  });

  it("wins a whole classic game by taps", async () => {
    const gold = await game.pref("AltinDeger");
    await game.startClassic(0);
    for (let question = 0; question < 10; question++) {
      await game.answer("GameManager");
      assert.equal(await game.pref("AltinDeger"), gold + 2 * (question + 1), `question ${question + 1}`);
      await game.advance(2.2);
    }
    await untilShown("OyunSonu");
    assert.equal((await game.get("SkorText")).text, "10");
    await shot("en-classic-end");
  });

  it("asks the game server at the page's own address", async () => {
    // The mode choice (passed on the way to the classic game) downloads the catalogue.
    assert.match(server.log(), /GET \/OtherGames\.json 200/);
  });

  it("goes back by the phone's back gesture", async () => {
    await game.tap("GeriSahne");
    await untilScene("Levels");
    // From the difficulties the level screen goes back to its level list, from there to the modes.
    await game.tap("LevelButans#0");
    await untilShown("Zorluklar");
    await page.evaluate(() => history.back());
    await untilShown("Seviyeler");
    assert.equal(await game.scene(), "Levels");
    await game.back("Mod");
  });

  it("plays a survival game to its end", async () => {
    const gold = await game.pref("AltinDeger");
    await game.tap("SahneAc:Survival");
    await untilScene("Survival");
    await game.closeHowToPlay();
    for (let wrong = 0; wrong < 3; wrong++) {
      await game.answer("SurvivalMod", { right: false });
      await game.advance(2.2);
    }
    await untilShown("OyunSonu");
    assert.equal((await game.get("Kalpler#0")).shown, false);
    assert.equal(await game.field("SurvivalMod.Kalp"), 0);
    assert.equal(await game.pref("AltinDeger"), gold, "survival pays no gold");
    await game.tap("GeriSahne");
    await untilScene("Mod");
  });

  it("spells a picture word by taps", async () => {
    await game.tap("SahneAc:Picture");
    await untilScene("Picture");
    await game.closeHowToPlay();
    const picture = await game.field("PictureMod.SoruId");
    const slots = (await game.field("PictureMod.BoslukHarflerList")).map((name) => Number(name.split("#")[1]));
    assert.ok(slots.length > 0);
    for (const k of slots) {
      const letter = await game.field(`HarfSlot#${k}.HarfDogru`);
      let pressed = false;
      for (let j = 0; j < 18 && !pressed; j++) {
        const button = await game.get(`Harflerliste#${j}`);
        if (button.shown && button.text === letter && button.usable !== false) {
          await game.tap(`Harflerliste#${j}`);
          pressed = true;
        }
      }
      assert.ok(pressed, `a letter button shows ${letter}`);
      assert.equal((await game.get(`HarflerSlotliste#${k}`)).text, letter);
    }
    await game.advance(3);
    assert.notEqual(await game.field("PictureMod.SoruId"), picture, "the solved picture gives way to the next");
    await game.tap("OyunGeriButton");
    await untilScene("Mod");
  });

  it("changes the language in the settings", async () => {
    await chooseLanguage(2);
    assert.equal(await game.pref("DilDeger"), 2);
    assert.equal(await game.field("OyunDilAyar.DilDeger"), 2);
    const title = (await game.get("Baslik")).text;
    assert.equal(title, texts.find((row) => row.TxtEN === "Game Modes").TxtFR);
  });

  it("keeps gold, level results and the language over a reload", async () => {
    const gold = await game.pref("AltinDeger");
    await game.driver("load Levels");
    const progress = (await game.get("LevelIlerleme#0")).text;
    assert.match(progress, /\b10\b/, "the classic game's ten right answers");
    await page.reload({ waitUntil: "load" });
    await game.started();
    assert.equal(await game.pref("AltinDeger"), gold);
    assert.equal(await game.pref("DilDeger"), 2);
    assert.equal((await game.get("TekSeferSorPanel")).shown, false, "the first-run panel only once");
    await game.driver("load Levels");
    assert.equal((await game.get("LevelIlerleme#0")).text, progress);
    assert.equal((await game.get("LevelAcik#1")).shown, true, "the ten right answers opened level 2");
  });

  it("reloads with the server gone and still plays from the service worker's cache", async () => {
    await page.evaluate(() => navigator.serviceWorker.ready);
    assert.ok(await page.evaluate(() => !!navigator.serviceWorker.controller), "the page is the worker's");
    await server.stop();
    await page.setOfflineMode(true);
    await page.reload({ waitUntil: "load" });
    await game.started();
    const gold = await game.pref("AltinDeger");
    await game.startClassic(1);
    await game.answer("GameManager");
    assert.equal(await game.pref("AltinDeger"), gold + 2);
  });

  it("shows each screen in the four languages", async () => {
    for (let language = 0; language < LANGUAGES.length; language++) {
      await game.driver("load Menu");
      await chooseLanguage(language);
      assert.equal(await game.pref("DilDeger"), language);
      const lang = LANGUAGES[language];
      for (const scene of ["Apps", "Menu", "Mod", "Levels", "Classic", "Survival", "Picture"]) {
        await game.driver(`load ${scene}`);
        await game.advance(0.5);
        await shot(`${lang}-${scene.toLowerCase()}`);
      }
      await game.driver("load Levels");
      await game.tap("LevelButans#0");
      await untilShown("Zorluklar");
      await shot(`${lang}-levels-difficulty`);
      await game.tap("BulVeAc:DonTLoad");
      await untilShown("AyarlarObje");
      await shot(`${lang}-settings`);
      await game.tap("SahneDeDataDilOnay");
    }
  });

  it("raised no error in the page", () => {
    assert.deepEqual(pageErrors, []);
  });
});
