// The backend interface: the part of a platform that runs frames (engine/host.h lists the
// rest). The engine core never includes SDL; engine/platforms/desktop/window/ and
// engine/platforms/headless/ implement this; engine/frame.h runs one frame through it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/types.h"

namespace engine {

class Runtime;

// What the drawing takes from the game: the colour behind and around the canvas, the font
// files of its texts (a file that cannot be opened leaves its texts out, with one log line),
// and the pictures its screens share, which the window decodes ahead of need once a screen's
// own pictures are in (asset paths, "ui/panel").
struct DrawStyle {
  Color background{0, 0, 0, 1};
  std::filesystem::path regularFont;
  std::filesystem::path boldFont;
  std::vector<std::string> aheadPictures;
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Feeds the platform's events (pointer, keys, close box) into the runtime's input.
  virtual void pollEvents(Runtime& runtime) = 0;
  // Length of the frame about to run: the wall clock in a window, 1/60 s headless.
  virtual double frameSeconds() = 0;
  // Shows the frame (the window backend draws the object tree; headless does nothing).
  virtual void present(Runtime& runtime) = 0;
  // Writes what the screen shows as PNG; false when this backend cannot.
  virtual bool writeScreenshot(Runtime& runtime, const std::filesystem::path& file) = 0;
};

}  // namespace engine
