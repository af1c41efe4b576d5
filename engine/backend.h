// The backend interface: what differs between the window (SDL2) and headless runs.
// The engine core never includes SDL; engine/sdl/ and engine/headless/ implement this.
#pragma once

#include <filesystem>

namespace engine {

class Runtime;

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
