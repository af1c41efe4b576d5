// The automation driver offered to the page that runs the web game: the page's script (and
// the browser's tests through it) sends one command line at a time and gets its answer lines
// back (Module.quillmereDriver in web/game.js), as a script's runner does through a pipe.
// The web game's alone (app/web/page_driver.cpp).
#pragma once

#include "app/recorders.h"
#include "engine/backend.h"
#include "engine/runtime.h"

namespace app {

// From now on the page's commands go to a driver of this run, which lives as long as the page.
void offerDriverToPage(engine::Runtime& runtime, engine::Backend& backend, Recorders recorders);

}  // namespace app
