// The window backend (SDL2): a resizable window that shows the 720 x 1280 portrait canvas
// letterboxed, turns the mouse, fingers, keys and the close box into the runtime's input, and
// measures frames by the wall clock. Also the software renderer that draws the object tree
// into a PNG without any window (the headless `shot`). The sound device is apart
// (engine/platforms/desktop/sound/sdl_audio.h).
// Everything here runs on the main thread.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend.h"
#include "engine/types.h"

namespace engine {

class Assets;
class Log;
class Runtime;

struct WindowOptions {
  int width = 450;
  int height = 800;
  bool vsync = true;
  // A desktop window can be resized and drawn at the display's full pixel density. A page's
  // canvas keeps the size given (the page's style scales it), whatever the browser's window.
  bool resizable = true;
  const char* title = "Quillmere";
  // When set, every frame's length and parts go to this file, one line per frame
  // (frame_times.h).
  std::filesystem::path frameTimes;
  // What the run is doing, written beside each frame in that file (the driver's command).
  std::function<std::string()> frameNote;
  // The wall seconds the run has waited so far for its web requests' answers (a scripted run
  // does, a played one never): each frame's share is written beside it in that file.
  std::function<double()> webWaited;
  // Called once, right after the first frame is presented: what the first frame need not wait
  // for starts there.
  std::function<void()> firstPresented;
  // How long frames whose pictures or texts are not all ready keep the screen shown before.
  double holdSeconds = 0.1;
  DrawStyle style;
};

// Opens the window. Null when no window can be opened (no display); the log says why.
std::unique_ptr<Backend> makeWindowBackend(Runtime& runtime, const WindowOptions& options);

// Draws the current object tree into a 720 x 1280 PNG with SDL's software renderer (no window
// needed): the headless backend's `shot`. False (and one log line) when it cannot be written.
bool renderTreeToPng(Runtime& runtime, const std::filesystem::path& file, const DrawStyle& style);

}  // namespace engine
