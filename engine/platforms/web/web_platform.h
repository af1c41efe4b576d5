// The web platform: the game in a browser tab (or, for the driver's scripts, under node), built
// with emscripten. What it provides behind the core's interfaces:
// - web requests over the page's fetch (fetch_client.cpp), with the desktop client's limits;
// - the data folder in the browser's persistent storage (IndexedDB), a write counting as done
//   once it has reached it (storage.cpp; the folder is mounted by web/game.js before main);
// - the page's own events (page.cpp): the history's back step as the back key, addresses
//   opened in a new tab, the page left on a closing text once the game quits (the page hidden
//   is the canvas window hidden, which pauses the game as a minimised window does);
// and the frame, called by the browser (app/web/main.cpp). The drawing, the input and the
// sound are the SDL window's and sound device's, as on the desktop.
// Relies on: emscripten (its JS glue, FS with IDBFS, the HTML5 event API).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/file_writer.h"
#include "engine/platform.h"
#include "engine/web.h"

namespace engine {

class Runtime;

namespace web {

// Requests over the browser's fetch: http and https only, the answer's body capped at the
// request's limit (an announced or a read length past it fails the request as a failed
// connection does), 10 s for the answer to start and 30 s in all. Under node the runner's
// transport (Module.quillmereNodeTransport) carries them instead, at once. Completions run in
// deliverCompleted(), on the main loop.
std::unique_ptr<WebClient> makeFetchClient();

// The persist step of the file writer (FileWriter::persistBy): syncs the browser's file system
// into IndexedDB, one sync at a time, a request made during one starting the next after it.
// Where the data folder is not the browser's storage (node's own files), it reports at once.
FileWriter::Persist indexedDbPersist();

// Opens http and https addresses in a new tab of the browser (store pages, the maker's site).
std::unique_ptr<Platform> makeBrowserOpener();

// From now on the page's back step (the phone's back gesture, the browser's back button) is
// the back key.
void listenToPage(Runtime& runtime);

// The game has ended: the page shows only `text` ("Thanks for playing!" in the player's
// language), since a page cannot close its own tab.
void leavePage(const std::string& text);

// Calls `first` once, at the player's first tap, click or key on the page: browsers let a page
// start its sound only then. Under node, never.
void onFirstGesture(std::function<void()> first);

// The text upper-cased by the rules of `locale` ("tr": i to İ), the browser's (or node's) own.
std::string upperCase(std::string_view utf8, const char* locale);

// Whether this run is in a browser (false under node).
bool inBrowser();

}  // namespace web
}  // namespace engine
