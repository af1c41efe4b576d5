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

// The data folder is taken with the folder that holds it, where a script's screenshots and
// exports go beside it (a conversation's temporary folder); a folder inside another one taken
// comes with it.
function hostFolders() {
  const folders = [];
  for (let i = 0; i + 1 < args.length; ++i) {
    if (args[i] === "--data-dir") {
      const data = path.resolve(args[i + 1]);
      fs.mkdirSync(data, {recursive: true});
      folders.push(path.dirname(data) === "/" ? data : path.dirname(data));
    }
    if (args[i] === "--settings" || args[i] === "--script") {
      if (args[i + 1] !== "-") folders.push(path.dirname(path.resolve(args[i + 1])));
    }
  }
  const inside = (folder, other) => folder !== other && folder.startsWith(other.endsWith("/") ? other : other + "/");
  return [...new Set(folders)].filter((folder) => !folders.some((other) => inside(folder, other)));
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

// The driver's commands on standard input, read as they come. A conversation writes its next
// command only once it has read the answer to the one before; node's own standard input is
// non-blocking, and the program would take a read that finds nothing yet for the end of the
// script. The program's standard input reads from a descriptor of its own on the same input,
// which waits for the next line, and hands over what one read brings.
const input = {fd: null, chunk: Buffer.alloc(4096), length: 0, at: 0};
function readInput(stream, buffer, offset, length) {
  if (input.at >= input.length) {
    if (input.fd === null) input.fd = fs.openSync("/dev/stdin", "r");
    for (;;) {
      try {
        input.length = fs.readSync(input.fd, input.chunk, 0, input.chunk.length, null);
        break;
      } catch (e) {
        if (e.code !== "EAGAIN") throw e;
        Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, 10);  // nothing yet
      }
    }
    input.at = 0;
    if (input.length === 0) return 0;  // the end of the script
  }
  const n = Math.min(length, input.length - input.at);
  buffer.set(input.chunk.subarray(input.at, input.at + n), offset);
  input.at += n;
  return n;
}

const absolute = args.map((a, i) => (i > 0 && ["--data-dir", "--settings"].includes(args[i - 1]) ? path.resolve(a) : a));
globalThis.Module = {
  arguments: absolute,
  quillmereNodeFolders: true,
  quillmereNodeTransport: transport,
  onRuntimeInitialized() {
    const stdin = FS.getStream(0);
    stdin.stream_ops = Object.assign({}, stdin.stream_ops, {read: readInput});
  },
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
