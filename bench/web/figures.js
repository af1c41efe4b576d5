// The web game's figures in headless chromium, in one run, each against its goal:
//   - bytes transferred (compressed, as on the wire) before the first screen shows; goal 1.5 MB;
//   - the whole game as served: every file of the site in the form a browser gets it (gzip
//     where it shrinks); goal 3 MB;
//   - navigation to the first screen drawn (the language panel) on a phone with Chromium's
//     mobile throttling: CPU 4x slower, the "Fast 4G" network; goal 2.5 s;
//   - a repeat visit from the service worker's cache, same throttling; goal 1 s;
//   - the game's frames while a classic game is played by taps on the emulated phone: each
//     main-loop iteration's own time (the page's preMainLoop to postMainLoop) and the
//     interval between frames; goal P99 at most 16.7 ms;
//   - the wasm heap (the module's memory) at the end; goal at most 32 MiB.
// Usage: node bench/web/figures.js SITE_DIR   (bench/web/run builds the site first)
"use strict";

const fs = require("fs");
const path = require("path");
const { PredefinedNetworkConditions } = require("../../tests/web/node_modules/puppeteer-core");
const { launch, phonePage } = require("../../tests/web/lib/browser");
const { startServer } = require("../../tests/web/lib/server");
const { Game } = require("../../tests/web/lib/game");

const site = path.resolve(process.argv[2] || "build-web/site");
const MB = 1000 * 1000;

function servedBytes(dir) {
  let total = 0;
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    const file = path.join(dir, entry.name);
    if (entry.isDirectory()) total += servedBytes(file);
    else if (!entry.name.endsWith(".gz") && !entry.name.startsWith(".")) {
      total += fs.existsSync(file + ".gz") ? fs.statSync(file + ".gz").size : fs.statSync(file).size;
    }
  }
  return total;
}

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

// Counts the bytes on the wire of every response the page receives (its own requests; the
// service worker's go through its own target) and notes the time of the first frame.
async function watchTransfer(page) {
  const session = await page.target().createCDPSession();
  await session.send("Network.enable");
  const state = { bytes: 0 };
  session.on("Network.loadingFinished", (event) => { state.bytes += event.encodedDataLength; });
  return { session, state };
}

// The time from navigation start to the first frame shown, read in the page.
async function firstFrameMs(page) {
  await page.waitForFunction(() => window.quillmereFirstFrame === true, { timeout: 120000 });
  return page.evaluate(() => window.quillmereFirstFrameAt);
}

async function noteFirstFrame(page) {
  // The game sets window.quillmereFirstFrame once its first frame has been shown; the moment it
  // does is kept, relative to the navigation's start.
  await page.evaluateOnNewDocument(() => {
    let value = false;
    Object.defineProperty(window, "quillmereFirstFrame", {
      configurable: true,
      get: () => value,
      set: (v) => {
        if (v === true && !value) window.quillmereFirstFrameAt = performance.now();
        value = v;
      },
    });
  });
}

async function main() {
  const results = [];
  const row = (what, figure, goal, ok) => results.push({ what, figure, goal, ok });
  const server = await startServer(site);
  const chrome = await launch();
  try {
    const served = servedBytes(site);

    // The first visit, throttled as a phone on a mobile network.
    const page = await phonePage(chrome.browser);
    await noteFirstFrame(page);
    const { session, state } = await watchTransfer(page);
    await session.send("Emulation.setCPUThrottlingRate", { rate: 4 });
    await page.emulateNetworkConditions(PredefinedNetworkConditions["Fast 4G"]);
    await page.goto(`${server.origin}/`, { waitUntil: "domcontentloaded" });
    const firstVisit = await firstFrameMs(page);
    const beforeFirstScreen = state.bytes;
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForNetworkIdle({ idleTime: 1000, timeout: 120000 });

    // The repeat visit: a new tab, the service worker answering, same throttling.
    const again = await phonePage(chrome.browser);
    await noteFirstFrame(again);
    const repeat = await again.createCDPSession();
    await repeat.send("Emulation.setCPUThrottlingRate", { rate: 4 });
    await again.emulateNetworkConditions(PredefinedNetworkConditions["Fast 4G"]);
    await again.goto(`${server.origin}/`, { waitUntil: "domcontentloaded" });
    const repeatVisit = await firstFrameMs(again);
    const fromWorker = await again.evaluate(() => !!navigator.serviceWorker.controller);
    await again.close();
    await page.close();

    // A classic game by taps, unthrottled, with every main-loop iteration timed.
    const play = await phonePage(chrome.browser);
    await play.evaluateOnNewDocument(() => {
      window.quillmereFrames = { work: [], interval: [] };
      let start = 0, last = 0;
      window.Module = window.Module || {};
      const install = () => {
        Module.preMainLoop = () => { start = performance.now(); };
        Module.postMainLoop = () => {
          const now = performance.now();
          if (window.quillmereFramesOn) {
            quillmereFrames.work.push(now - start);
            if (last) quillmereFrames.interval.push(start - last);
          }
          last = start;
        };
      };
      // The page's script sets window.Module; the hooks are put on it as soon as it exists.
      let module;
      Object.defineProperty(window, "Module", {
        configurable: true,
        get: () => module,
        set: (m) => { module = m; install(); },
      });
    });
    await play.goto(`${server.origin}/`, { waitUntil: "load" });
    const game = new Game(play);
    await game.started();
    // The first-run panel showed on the first visit; on later ones the game starts on its first scene.
    if ((await game.get("TekSeferSorPanel")).shown) await game.chooseFirstLanguage(0);
    else if (await game.shown("NamePanel")) await game.tap("confirm");
    await play.evaluate(() => { window.quillmereFramesOn = true; });
    await game.startClassic(0);
    for (let question = 0; question < 10; question++) {
      await game.answer("GameManager");
      // The reveal plays out in the browser's own frames, as a player sees it (a benchmark
      // measures real frames; the tests move the game's clock instead).
      await new Promise((resolve) => setTimeout(resolve, 2300));
    }
    await play.evaluate(() => { window.quillmereFramesOn = false; });
    const frames = await play.evaluate(() => window.quillmereFrames);
    const heap = await play.evaluate(() => (Module.HEAPU8 ? Module.HEAPU8.length : wasmMemory.buffer.byteLength));

    row("transfer before the first screen shows (first visit, compressed)", `${(beforeFirstScreen / MB).toFixed(2)} MB`, "at most 1.5 MB", beforeFirstScreen <= 1.5 * MB);
    // The service worker's own downloads (the rest of the build, cached after the load) do not
    // pass through the page, so the whole game is counted from the site as it is served.
    row("the whole game as served (every file of the site, gzip where it shrinks)",
        `${(served / MB).toFixed(2)} MB`, "at most 3 MB", served <= 3 * MB);
    row("navigation to the first screen drawn, 4x CPU slowdown, Fast 4G", `${(firstVisit / 1000).toFixed(2)} s`, "at most 2.5 s", firstVisit <= 2500);
    row(`repeat visit to the first screen drawn, from the service worker${fromWorker ? "" : " (NOT controlled)"}, same throttling`,
        `${(repeatVisit / 1000).toFixed(2)} s`, "at most 1 s", fromWorker && repeatVisit <= 1000);
    const work99 = percentile(frames.work, 99), interval99 = percentile(frames.interval, 99);
    row(`frames of a classic game played by taps (${frames.work.length} frames): each frame's own work; the interval between frames`,
        `P50 ${percentile(frames.work, 50).toFixed(2)} ms, P99 ${work99.toFixed(2)} ms, longest ${Math.max(...frames.work).toFixed(2)} ms; interval P50 ${percentile(frames.interval, 50).toFixed(2)} ms, P99 ${interval99.toFixed(2)} ms`,
        "P99 at most 16.7 ms", work99 <= 16.7);
    row("wasm heap at the end of the classic game", `${(heap / (1024 * 1024)).toFixed(1)} MiB`, "at most 32 MiB", heap <= 32 * 1024 * 1024);
  } finally {
    await chrome.close();
    await server.stop();
  }
  console.log("| what | figure | goal |");
  console.log("|---|---|---|");
  for (const r of results) console.log(`| ${r.what} | ${r.figure}${r.ok ? "" : " (MISSED)"} | ${r.goal} |`);
  process.exitCode = results.every((r) => r.ok) ? 0 : 1;
}

main().catch((error) => { console.error(error); process.exit(2); });
