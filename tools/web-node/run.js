// Runs the web game's program (quillmere.js and its .wasm and .data) under node, for the
// driver's scripts. The game sees the desktop game's command line; the host folders it names
// (the data folder, a settings file's folder) are the same paths in its file system, so that
// a script's runner reads and writes them as it does for the desktop game. Its web requests
// are carried by transport.js, one at a time, the game waiting for each answer: under node no
// frame runs while the driver reads its next command, so an answer could not arrive between.
"use strict";
const childProcess = require("child_process");
const fs = require("fs");
const path = require("path");

const build = process.env.QUILLMERE_WEB_BUILD || path.join(__dirname, "..", "..", "build-web", "web");
const later = path.join(build, "..", "assets", "later");
const args = process.argv.slice(2);

function hostFolders() {
  const folders = [];
  for (let i = 0; i + 1 < args.length; ++i) {
    if (args[i] === "--data-dir") folders.push(path.resolve(args[i + 1]));
    if (args[i] === "--settings" || args[i] === "--script") {
      if (args[i + 1] !== "-") folders.push(path.dirname(path.resolve(args[i + 1])));
    }
  }
  return folders.filter((folder) => {
    fs.mkdirSync(folder, {recursive: true});
    return true;
  });
}

function transport(request) {
  const run = childProcess.spawnSync(process.execPath, [path.join(__dirname, "transport.js")], {
    input: JSON.stringify(request),
    maxBuffer: 64 * 1024 * 1024,
    timeout: request.totalMs + 5000,
  });
  try {
    const answer = JSON.parse(run.stdout.toString());
    if (answer.body !== undefined) answer.body = new Uint8Array(Buffer.from(answer.body, "base64"));
    return answer;
  } catch (e) {
    return {connected: false, status: 0, error: "the transport failed: " + (run.error || run.stderr.toString())};
  }
}

const absolute = args.map((a, i) => (i > 0 && ["--data-dir", "--settings"].includes(args[i - 1]) ? path.resolve(a) : a));
globalThis.Module = {
  arguments: absolute,
  quillmereNodeFolders: true,
  quillmereNodeTransport: transport,
  locateFile: (file) => path.join(build, file),
  preRun: [function mountHostFolders() {
    for (const folder of hostFolders()) {
      FS.mkdirTree(folder);
      FS.mount(NODEFS, {root: folder}, folder);
    }
    // The assets the page loads after its first frame (the build's assets/later, which the
    // site packs apart) are there from the start, each folder where the game looks for it.
    for (const name of fs.existsSync(later) ? fs.readdirSync(later) : []) {
      FS.mkdirTree("/assets/" + name);
      FS.mount(NODEFS, {root: path.join(later, name)}, "/assets/" + name);
    }
  }],
};
// The program's script is run in the global scope, as a page runs it, so that it takes the
// Module above (a module of node's would have its own).
const program = path.join(build, "quillmere.js");
globalThis.require = require;
globalThis.__dirname = build;
globalThis.__filename = program;
require("vm").runInThisContext(fs.readFileSync(program, "utf8"), {filename: program});
