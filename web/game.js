// The page's side of the web game, run ahead of the program (emscripten's pre-js).
//
// Before main: the data folder /data is the browser's file system over IndexedDB, filled from
// it first, so that the game reads the player's stored preferences and level results. (Under
// node the runner, tools/web-node/quillmere, mounts its own folders and says so by
// Module.quillmereNodeFolders.)
//
// For the page and its tests:
//   Module.quillmereDriver(line) -> Promise of the answer lines of one driver command, once
//       every write the command led to has reached IndexedDB (a driver answer is an
//       acknowledgement: the tab may be closed after it).
//   Module.quillmereQuit(text), when the page defines it, shows the closing text instead of
//       the default plain page.
//   window.quillmereFirstFrame becomes true once the first frame has run.
Module.preRun = Module.preRun || [];
Module.preRun.push(function mountData() {
  if (Module.quillmereNodeFolders) return;
  FS.mkdir("/data");
  FS.mount(IDBFS, {}, "/data");
  Module.quillmereDataIsIndexedDb = true;
  addRunDependency("quillmere-data");
  FS.syncfs(true, function (error) {
    if (error) console.error("The game's stored data could not be read from the browser:", error);
    removeRunDependency("quillmere-data");
  });
});

// Resolves once every write asked so far has reached the page's storage.
Module.quillmerePersisted = function () {
  return new Promise(function (resolve) {
    (function check() {
      if (Module._quillmere_persisted()) resolve();
      else setTimeout(check, 0);
    })();
  });
};

Module.quillmereDriver = function (line) {
  var answer = Module.ccall("quillmere_driver_line", "string", ["string"], [line]);
  return Module.quillmerePersisted().then(function () { return answer; });
};

if (typeof window !== "undefined") {
  Module.postRun = Module.postRun || [];
  Module.postRun.push(function () {
    requestAnimationFrame(function () {
      requestAnimationFrame(function () { window.quillmereFirstFrame = true; });
    });
  });
}
