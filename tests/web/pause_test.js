// The page hidden (another tab brought to the front, as a phone's home screen or another app
// does) is the pause of the duel's rule, and only that: hidden during a question, the duel is
// left for the mode choice without gold; hidden within the ten seconds after its end, the end
// panel stays, and hidden after them the duel is left; the window losing the focus without
// being hidden is no pause; a classic game hidden and shown again goes on where it was. The
// duel's opponent is a room registered on the test's server. Run by scripts/browser-test.
"use strict";

const { describe, it, before, beforeEach, after } = require("node:test");
const assert = require("node:assert/strict");
const http = require("http");
const path = require("path");

const { launch } = require("./lib/browser");
const { ROOT, startServer } = require("./lib/server");
const { openGame } = require("./lib/game");

const SITE = process.env.QUILLMERE_WEB_SITE || path.join(ROOT, "build-web", "site");

// A player's room on the server, as another phone's game registers it.
function registerRoom(port, name) {
  const packet = Array.from({ length: 20 }, (_, k) => k + 1).join("-") + "-0-1";
  const form = new URLSearchParams([["OdaAdi", name], ["KarakterAdi", name], ["OnlineDurumu", "1"],
                                    ["MactaDurum", "0"], ["RakipAd", ""], ["Cevap", "1)0"], ["ToplamDogru", "0"],
                                    ["RasgeleSoruPaket", packet], ["StartTime", "0"]]).toString();
  return new Promise((resolve, reject) => {
    const request = http.request({ host: "127.0.0.1", port, method: "POST", path: "/Quillmere/OlusturData.php",
                                   headers: { "Content-Type": "application/x-www-form-urlencoded" } }, (answer) => {
      answer.resume();
      answer.on("end", () => (answer.statusCode === 200 ? resolve() : reject(new Error(`register ${name}: ${answer.statusCode}`))));
    });
    request.on("error", reject);
    request.end(form);
  });
}

describe("the page hidden is the duel's pause", () => {
  let server, chrome, page, game, away;
  const pageErrors = [];

  const gold = () => game.pref("AltinDeger");
  const duel = (field) => game.field(`OnlineMod.${field}`);

  // Moves the game's clock in steps of `step` seconds until `check()` holds, for at most
  // `seconds` of game time; fails when that is reached.
  async function advanceUntil(what, check, seconds, step = 0.25) {
    for (let t = 0; t <= seconds; t += step) {
      if (await check()) return;
      await game.advance(step);
    }
    throw new Error(`${what}: not after ${seconds} s of game time`);
  }

  // The page hidden behind another tab, then the frame that hears of it; and shown again.
  async function hide() {
    await away.bringToFront();
    assert.equal(await page.evaluate(() => document.visibilityState), "hidden");
    await game.frames(1);
  }
  async function show() {
    await page.bringToFront();
    assert.equal(await page.evaluate(() => document.visibilityState), "visible");
    await game.frames(1);
  }

  // From the duel's selection panel to its first question, against the registered room, once
  // the grace the scene opened with (ten seconds) is over.
  async function toFirstQuestion() {
    await game.driver("load Trivia");
    await game.untilScene("Trivia");
    await game.closeHowToPlay();
    await game.untilShown("KarakterSecPanel");
    await game.tap("InternetKonturol");
    await advanceUntil("the opponent found", async () => !(await game.get("AramaEfektBul")).shown, 15);
    await advanceUntil("the first question", async () => (await game.get("SoruSistemi")).shown && (await duel("sure")) > 0, 10);
    await advanceUntil("the opening's grace over", async () => !(await duel("reklamGosteriliyor")), 10);
    assert.ok((await duel("sure")) > 0, "the first question is still open");
  }

  before(async () => {
    server = await startServer(SITE);
    await registerRoom(server.port, "Bo");
    chrome = await launch();
    ({ page, game } = await openGame(chrome.browser, server.origin, { errors: pageErrors }));
    await game.chooseFirstLanguage(0);
    away = await chrome.browser.newPage();
    await page.bringToFront();
  });

  // A case that failed with the page hidden leaves it so: each case starts in view.
  beforeEach(() => page.bringToFront());

  after(async () => {
    if (chrome) await chrome.close();
    if (server) await server.stop();
  });

  it("leaves the duel for the mode choice without gold when hidden during a question", async () => {
    await toFirstQuestion();
    const before = await gold();
    await hide();
    assert.equal(await game.scene(), "Mod");
    await show();
    assert.equal(await game.scene(), "Mod");
    assert.equal(await gold(), before, "an abandoned duel pays nothing");
  });

  it("takes the window's lost focus for no pause: the question's time runs on", async () => {
    await toFirstQuestion();
    const left = await duel("sure");
    await page.evaluate(() => window.dispatchEvent(new FocusEvent("blur")));
    await game.advance(2);
    assert.equal(await game.scene(), "Trivia");
    assert.ok((await duel("sure")) < left, "the question's countdown went on");
    await page.evaluate(() => window.dispatchEvent(new FocusEvent("focus")));
  });

  it("keeps the end panel when hidden within ten seconds of the duel's end, and not after them", async () => {
    // The duel goes on from the question of the case before, unanswered to its end.
    assert.equal(await game.scene(), "Trivia");
    await advanceUntil("the last question", async () => (await duel("SorumID")) >= 19, 400, 5);
    await advanceUntil("the end", () => duel("oyunuBitirdin"), 30);
    const paid = await gold();
    assert.equal((await game.get("OyunSonu")).shown, true);

    await game.advance(5);
    await hide();
    assert.equal(await game.scene(), "Trivia", "hidden within the grace");
    await show();
    assert.equal(await game.scene(), "Trivia", "shown within the grace");
    assert.equal((await game.get("OyunSonu")).shown, true);
    assert.equal(await gold(), paid);

    await game.advance(6);
    await hide();
    assert.equal(await game.scene(), "Mod", "hidden after the grace");
    await show();
    assert.equal(await gold(), paid, "the duel's gold stays paid");
  });

  it("lets a classic game go on where it was after the page was hidden", async () => {
    await game.startClassic(0);
    const question = await game.field("GameManager.MevcutSourID");
    const before = await gold();
    await hide();
    await show();
    assert.equal(await game.scene(), "Classic");
    assert.equal(await game.field("GameManager.MevcutSourID"), question);
    await game.answer("GameManager");
    assert.equal(await gold(), before + 2);
  });

  it("raised no error in the page", () => {
    assert.deepEqual(pageErrors, []);
  });
});
