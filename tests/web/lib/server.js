// quillmere-server started for a browser test: a free loopback port, a database in a
// temporary folder, the shipped public folder and the built site as its web folder.
"use strict";

const { spawn } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");

const ROOT = path.resolve(__dirname, "..", "..", "..");

function serverExe() {
  return process.env.QUILLMERE_SERVER || path.join(ROOT, "build", "server", "quillmere-server");
}

// Resolves to { origin, port, stop(), log() } once the server says where it listens.
function startServer(site, { extra = [] } = {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "quillmere-web-server-"));
  const args = ["--port", "0", "--db", path.join(dir, "game.sqlite"), "--public",
                path.join(ROOT, "server", "public"), "--web", site, ...extra];
  const child = spawn(serverExe(), args, { stdio: ["ignore", "pipe", "pipe"] });
  let log = "";
  child.stderr.on("data", (chunk) => { log += chunk; });
  return new Promise((resolve, reject) => {
    let out = "";
    const failed = (why) => reject(new Error(`quillmere-server did not start: ${why}\n${log}`));
    child.on("error", (error) => failed(error.message));
    child.on("exit", (code) => failed(`exit ${code}`));
    child.stdout.on("data", (chunk) => {
      out += chunk;
      const match = /listening on ([^\s]+):(\d+)/.exec(out);
      if (!match) return;
      const port = Number(match[2]);
      child.removeAllListeners("exit");
      resolve({
        port,
        origin: `http://127.0.0.1:${port}`,
        log: () => log,
        stop: () => new Promise((done) => {
          if (child.exitCode !== null) return done(child.exitCode);
          child.once("exit", (code) => { fs.rmSync(dir, { recursive: true, force: true }); done(code); });
          child.kill("SIGTERM");
        }),
      });
    });
  });
}

module.exports = { ROOT, startServer };
