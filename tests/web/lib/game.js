// The web game in a page, as a test plays it: taps where a player's finger would land (the
// driver's `rect` of a control, mapped onto the canvas as the page shows it), the driver's
// queries for what the game shows and keeps, and the driver's `advance` to move the game's
// clock (so no test waits on the wall clock for a reveal or a countdown).
"use strict";

const { phonePage } = require("./browser");

const CANVAS_W = 720;
const CANVAS_H = 1280;

class GameError extends Error {}

class Game {
  constructor(page) {
    this.page = page;
  }

  // Resolves once the game has drawn its first screen; fails after `timeoutMs`.
  async started(timeoutMs = 60000) {
    await this.page.waitForFunction(() => window.quillmereFirstFrame === true, { timeout: timeoutMs });
  }

  // One driver command; its answer parsed (null for an action without one). A command the game
  // refuses throws. The answer comes once every write the command led to is stored.
  async driver(line) {
    const text = await this.page.evaluate((l) => Module.quillmereDriver(l), line);
    const lines = String(text || "").split("\n").filter((s) => s.trim() !== "");
    const answers = lines.map((s) => JSON.parse(s));
    for (const a of answers) if (a && a.error) throw new GameError(`${line}: ${a.error}`);
    return answers.length ? answers[answers.length - 1] : null;
  }

  async scene() { return (await this.driver("scene")).scene; }
  async get(name) { return this.driver(`get ${name}`); }
  async field(name) { return (await this.driver(`field ${name}`)).value; }
  async pref(key, type = "int") { return (await this.driver(`pref ${key} ${type}`)).value; }
  async advance(seconds) { await this.driver(`advance ${seconds}`); }
  async frames(n) { await this.driver(`frames ${n}`); }

  // The page point of the centre of object `name`: its canvas rectangle mapped into the canvas
  // element's box, through the centred letterbox of the 720 x 1280 picture in the canvas's pixels.
  async point(name) {
    const { rect } = await this.driver(`rect ${name}`);
    return this.page.evaluate((r, W, H) => {
      const canvas = Module.canvas;
      const box = canvas.getBoundingClientRect();
      const cw = canvas.width || box.width, ch = canvas.height || box.height;
      const scale = Math.min(cw / W, ch / H);
      const x = (cw - W * scale) / 2 + (r[0] + r[2] / 2) * scale;
      const y = (ch - H * scale) / 2 + (r[1] + r[3] / 2) * scale;
      return { x: box.left + x * (box.width / cw), y: box.top + y * (box.height / ch) };
    }, rect, CANVAS_W, CANVAS_H);
  }

  // A finger's tap on control `name`, which must be shown and usable; then one frame, in which
  // the game handles it.
  async tap(name) {
    const seen = await this.get(name);
    if (!seen.shown) throw new GameError(`tap ${name}: not shown`);
    if (seen.usable === false) throw new GameError(`tap ${name}: not usable`);
    const { x, y } = await this.point(name);
    await this.page.touchscreen.tap(x, y);
    await this.frames(1);
  }

  // Runs frames until `check()` holds, at most `bound` of them; fails when the bound is reached.
  async until(what, check, bound = 600) {
    for (let i = 0; i < bound; i++) {
      if (await check()) return;
      await this.frames(1);
    }
    throw new GameError(`${what}: not after ${bound} frames`);
  }

  async untilScene(name) {
    await this.until(`scene ${name}`, async () => (await this.scene()) === name, 120);
  }

  async untilShown(name, shown = true) {
    await this.until(`${name} ${shown ? "shown" : "hidden"}`, async () => (await this.get(name)).shown === shown, 300);
  }

  // Whether object `name` is in the scene and shown (false for a name the scene lacks).
  async shown(name) {
    try {
      return (await this.get(name)).shown === true;
    } catch (error) {
      if (error instanceof GameError && /no object named/.test(error.message)) return false;
      throw error;
    }
  }

  // A new installation's first steps: language `index` tapped on the first-run panel, then the
  // player name the game suggests taken as it is ("OK" on the name panel, when it asks).
  async chooseFirstLanguage(index) {
    await this.tap(`YeniDilDegis:${index}`);
    await this.untilShown("TekSeferSorPanel", false);
    if (await this.shown("NamePanel")) {
      await this.tap("confirm");
      await this.untilShown("NamePanel", false);
    }
  }

  // From the first scene, by taps as a player goes: the menu, the modes, the levels, level 1
  // and difficulty `difficulty` (0 easy, 1 medium, 2 hard); resolves in the classic game.
  async startClassic(difficulty = 0) {
    for (const [control, scene] of [["SahneAc:Menu", "Menu"], ["SahneAc:Mod", "Mod"], ["SahneAc:Levels", "Levels"]]) {
      await this.tap(control);
      await this.untilScene(scene);
    }
    await this.tap("LevelButans#0");
    await this.untilShown("Zorluklar");
    await this.tap(`ZorlukButonList#${difficulty}`);
    await this.untilScene("Classic");
    await this.closeHowToPlay();
  }

  // The first entry into each mode opens on a card that says how to play: tap it away.
  async closeHowToPlay() {
    if (await this.shown("NasilOynanirTamam")) await this.tap("NasilOynanirTamam");
  }

  // Taps the right answer of the question shown (classic or survival: `controller` names the
  // mode's component) once its button takes taps.
  async answer(controller, { right = true } = {}) {
    const position = await this.field(`${controller}.DogruCevapKonum`);
    const pick = right ? position : (position + 1) % 4;
    await this.until(`answer ${pick} usable`, async () => {
      const seen = await this.get(`CevapButtonlar#${pick}`);
      return seen.shown && seen.usable !== false;
    }, 600);
    await this.tap(`CevapButtonlar#${pick}`);
  }

  // The phone's back gesture: a step back in the page's history, which the game takes as its
  // back key; resolves once the game shows scene `expected`.
  async back(expected) {
    await this.page.evaluate(() => history.back());
    await this.until(`back to ${expected}`, async () => (await this.scene()) === expected, 120);
  }

  async shot(file) {
    await this.frames(1);
    await this.page.screenshot({ path: file });
  }
}

// A phone's page of `browser` at `origin`, once the game has drawn its first screen. `errors`
// collects the page's uncaught errors; `prepare(page)` runs before the page opens.
async function openGame(browser, origin, { errors, prepare } = {}) {
  const page = await phonePage(browser);
  if (errors) page.on("pageerror", (error) => errors.push(String(error)));
  if (prepare) await prepare(page);
  await page.goto(`${origin}/`, { waitUntil: "load" });
  const game = new Game(page);
  await game.started();
  return { page, game };
}

module.exports = { Game, GameError, openGame, CANVAS_W, CANVAS_H };
