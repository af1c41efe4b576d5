// Debian's chromium, headless, driven through the DevTools protocol (puppeteer-core), as a
// 412 x 915 touch phone. Nothing is downloaded: the browser is /usr/bin/chromium (or
// $CHROMIUM), started with a fresh profile and with every background connection off, since
// the test machines have no network but their package mirrors.
"use strict";

const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");

const PHONE = { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };
const MOBILE_AGENT =
  "Mozilla/5.0 (Linux; Android 14; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Mobile Safari/537.36";

// `sound`: "free" lets a page start its sound without a tap (most tests: the game asks for the
// tap, the browser need not); "after-tap" keeps a phone's rule, sound only after a gesture.
function chromiumArgs({ sound = "free" } = {}) {
  const args = [
    // WebGL in software: no GPU on the test machines.
    "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--disable-features=Translate,MediaRouter,OptimizationHints",
    sound === "after-tap" ? "--autoplay-policy=user-gesture-required" : "--autoplay-policy=no-user-gesture-required",
  ];
  // Chromium's sandbox cannot start as root; a normal user keeps it.
  if (typeof process.getuid === "function" && process.getuid() === 0) args.push("--no-sandbox");
  return args;
}

// A browser with a profile of its own (removed by close()). `profile` reuses a folder, so
// that a second browser opens the first one's storage (the durability test); `sound` as in
// chromiumArgs.
async function launch({ profile, sound } = {}) {
  const userDataDir = profile || fs.mkdtempSync(path.join(os.tmpdir(), "quillmere-chromium-"));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    userDataDir,
    args: chromiumArgs({ sound }),
    defaultViewport: PHONE,
    protocolTimeout: 120000,
  });
  return {
    browser,
    userDataDir,
    async close({ keepProfile = false } = {}) {
      await browser.close().catch(() => {});
      if (!keepProfile && !profile) fs.rmSync(userDataDir, { recursive: true, force: true });
    },
  };
}

async function phonePage(browser) {
  const page = await browser.newPage();
  await page.setViewport(PHONE);
  await page.setUserAgent(MOBILE_AGENT);
  return page;
}

module.exports = { PHONE, launch, phonePage, chromiumArgs };
