// The web game's sound as a phone's speaker gets it: headless chromium with a phone's rule
// (a page's sound starts only after a gesture), and a tap on the page's audio output
// (lib/sound.js). Nothing is opened before the first tap, which opens it; after it, each
// of the game's four effects (the click of a menu control, a right answer, a wrong one, the end
// of a game) is heard after the action that plays it and before the next, alone, as the clip's
// own samples at about the clip's length. What was heard is kept as a WAV file
// (QUILLMERE_WEB_SOUND, default build-web/sound/heard.wav) for a person to listen to. Run by
// scripts/browser-test.
"use strict";

const { describe, it, before, after } = require("node:test");
const assert = require("node:assert/strict");
const path = require("path");

const { launch } = require("./lib/browser");
const { ROOT, startServer } = require("./lib/server");
const { openGame } = require("./lib/game");
const sound = require("./lib/sound");

const SITE = process.env.QUILLMERE_WEB_SITE || path.join(ROOT, "build-web", "site");
const HEARD = process.env.QUILLMERE_WEB_SOUND || path.join(ROOT, "build-web", "sound", "heard.wav");

// The game's effects by the clip each plays (assets/Sesler/N.wav).
const CLIPS = { click: 1, end: 2, right: 3, wrong: 4 };

describe("the web game's sound", () => {
  let server, chrome, page, game, ears;
  const clips = {};
  const pageErrors = [];

  before(async () => {
    server = await startServer(SITE);
    chrome = await launch({ sound: "after-tap" });
    ({ page, game } = await openGame(chrome.browser, server.origin, { errors: pageErrors, prepare: sound.tap }));
    ears = new sound.Ears(page);
    // The sounds come in the package the page fetches after the first frame.
    await page.waitForFunction(() => FS.analyzePath("/assets/Sesler/4.wav").exists, { timeout: 60000 });
  });

  after(async () => {
    // Everything heard from the first tap on.
    const { rate, heard } = ears ? await ears.state().catch(() => ({})) : {};
    if (heard) sound.writeWav(HEARD, await ears.since(0), rate);
    if (chrome) await chrome.close();
    if (server) await server.stop();
  });

  function clip(effect, rate) {
    const key = `${effect}@${rate}`;
    if (!clips[key]) {
      const wav = sound.readWav(path.join(ROOT, "assets", "Sesler", `${CLIPS[effect]}.wav`));
      clips[key] = sound.resample(wav.samples, wav.rate, rate);
    }
    return clips[key];
  }

  // Does `act`, then hears what follows until it is over: sound after the mark taken before
  // `act`, which is effect `effect`'s clip and no other, at about the clip's length. A browser
  // late with its audio (a loaded machine) leaves short gaps in it: the sound is what its bursts
  // hold, in order. Says what was heard.
  async function hear(effect, act) {
    const mark = await ears.mark();
    await act();
    const after = await ears.burstAfter(mark);
    const { rate } = await ears.state();
    const runs = sound.bursts(after, rate);
    const heard = sound.joined(after, runs);
    const own = sound.bursts(clip(effect, rate), rate)[0];
    const seconds = heard.length / rate, expected = (own.end - own.start) / rate;
    assert.ok(Math.abs(seconds - expected) <= 0.02 + 0.1 * expected,
              `${effect}: ${seconds.toFixed(3)} s of sound in ${JSON.stringify(runs)}, the clip has ${expected.toFixed(3)} s`);
    assert.ok(sound.peak(heard) > 0.1, `${effect}: real sound (peak ${sound.peak(heard).toFixed(3)})`);
    const likeness = {};
    for (const other of Object.keys(CLIPS)) likeness[other] = sound.likeness(heard, clip(other, rate), rate);
    const best = Object.keys(likeness).reduce((a, b) => (likeness[a] >= likeness[b] ? a : b));
    assert.equal(best, effect, `${effect}: heard most like ${best} (${JSON.stringify(likeness)})`);
    assert.ok(likeness[effect] >= 0.9, `${effect}: the clip's own samples (likeness ${likeness[effect].toFixed(3)})`);
    return `${effect}: ${seconds.toFixed(3)} s (clip ${expected.toFixed(3)} s) in ${runs.length} burst(s), ` +
           `${(runs[0].start / rate).toFixed(3)} s after the action, peak ${sound.peak(heard).toFixed(2)}, ` +
           `rms ${sound.rms(heard).toFixed(3)}, likeness ${likeness[effect].toFixed(3)}`;
  }

  // Does `act` and waits until whatever it played is over (its sound is not what is tested).
  async function settle(act) {
    const mark = await ears.mark();
    await act();
    await ears.quietAfter(mark);
  }

  it("opens no sound before the first tap and plays each effect at its moment after it", async (t) => {
    const expectHeard = async (effect, act) => t.diagnostic(await hear(effect, act));
    assert.equal((await ears.state()).contexts, 0, "no sound is opened before the player's first gesture");

    // The first tap, on the first-run panel's language, opens the sound. Its click starts as the
    // device opens, while the page is busiest: on a loaded machine its first buffers come late
    // (repeated or lost), so what is heard of it is not judged; the effects after it are.
    await settle(() => game.tap("YeniDilDegis:0"));
    const opened = await ears.state();
    assert.equal(opened.contexts, 1);
    assert.ok(opened.running, "the page's sound runs after the tap");
    await game.untilShown("TekSeferSorPanel", false);
    if (await game.shown("NamePanel")) await settle(() => game.tap("confirm"));

    // A menu control clicks.
    await expectHeard("click", () => game.tap("SahneAc:Menu"));
    await game.untilScene("Menu");

    // A survival game: a right answer, wrong ones, and the end after the third.
    await game.driver("load Survival");
    await game.untilScene("Survival");
    await settle(() => game.closeHowToPlay());
    await expectHeard("right", () => game.answer("SurvivalMod"));
    await game.advance(2.2);
    await expectHeard("wrong", () => game.answer("SurvivalMod", { right: false }));
    await game.advance(2.2);
    await expectHeard("wrong", () => game.answer("SurvivalMod", { right: false }));
    await game.advance(2.2);
    await expectHeard("wrong", () => game.answer("SurvivalMod", { right: false }));
    await expectHeard("end", () => game.advance(2.2));
    assert.equal((await game.get("OyunSonu")).shown, true);
  });

  it("raised no error in the page", () => {
    assert.deepEqual(pageErrors, []);
  });
});
