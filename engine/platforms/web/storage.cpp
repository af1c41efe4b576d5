// The data folder's lasting storage in the browser (see web_platform.h). The folder is the
// browser's file system in memory, mounted over IndexedDB by the page's script (web/game.js)
// and filled from it before the game starts; a write reaches IndexedDB only when synced.
// Syncs run one at a time: the writes asked while one runs wait for the next, which starts as
// soon as it ends, so a write is reported only by a sync that began after it.
#include <emscripten.h>

#include <functional>
#include <utility>
#include <vector>

#include "engine/platforms/web/web_platform.h"

namespace {

using Reached = std::function<void(bool)>;

struct Syncs {
  bool running = false;
  std::vector<Reached> inThisSync;  // writes the running sync carries
  std::vector<Reached> waiting;     // writes asked since it started
};
Syncs syncs;

// Starts a sync of the data folder into IndexedDB; its end calls _quillmere_synced(ok). True
// when one started; false when the folder is not the browser's storage (nothing to carry).
// The body is JavaScript, which the C++ layout would break.
// clang-format off
EM_JS(int, startSync, (), {
  if (!Module.quillmereDataIsIndexedDb) return 0;
  FS.syncfs(false, (error) => {
    if (error) console.error("The game's data could not be saved in the browser:", error);
    Module._quillmere_synced(error ? 0 : 1);
  });
  return 1;
});
// clang-format on

void startNext() {
  if (syncs.running || syncs.waiting.empty()) return;
  syncs.inThisSync = std::exchange(syncs.waiting, {});
  syncs.running = true;
  if (!startSync()) {
    syncs.running = false;
    for (auto& reached : std::exchange(syncs.inThisSync, {})) reached(true);
  }
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void quillmere_synced(int ok) {
  syncs.running = false;
  for (auto& reached : std::exchange(syncs.inThisSync, {})) reached(ok != 0);
  startNext();
}

// Whether every write asked so far has reached IndexedDB (no sync running or waiting): what the
// page waits for before it takes a driver's answer as stored (web/game.js).
extern "C" EMSCRIPTEN_KEEPALIVE int quillmere_persisted() { return !syncs.running && syncs.waiting.empty() ? 1 : 0; }

namespace engine::web {

FileWriter::Persist indexedDbPersist() {
  return [](std::function<void(bool)> reached) {
    syncs.waiting.push_back(std::move(reached));
    startNext();
  };
}

}  // namespace engine::web
