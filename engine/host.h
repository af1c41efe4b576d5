// The platform seam: what a platform gives the game so that main() can start it the same way
// everywhere. A platform is one folder under engine/platforms/ and provides, as a checklist:
//
//   1. A Host (below): where the assets and the player's files are, the settings files read
//      over the built-in ones, the services that differ, the backend, and the run of frames.
//   2. A Backend (backend.h): the platform's events into the runtime's input, the frame's
//      length, the present, the screenshot (false where it cannot take one).
//   3. The services it has (filled in by provide()): a web client (web.h), an audio device
//      (audio.h), an address opener and an installed-apps bridge (platform.h). One it leaves
//      null falls back on the runtime's quiet one (nothing opened, no bridge): callers never
//      check for null.
//   4. The storage seam (storage.h) of its system, compiled into the core in place of
//      engine/platforms/posix/posix_storage.cpp: whole-file reads and durable writes.
//   5. Only the platform reads a clock, opens a library, starts a process or calls the
//      operating system; engine/ core and the game include none of its headers (the include
//      check, tests/includes/, fails on one).
//
// A call a platform cannot honour logs one line and returns a clear result (false, none).
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/backend.h"

namespace engine {

class Runtime;
struct Services;

class Host {
 public:
  virtual ~Host() = default;

  // The built-in assets folder.
  virtual std::filesystem::path assetsDir() const = 0;
  // Where the player's files are kept; made by the host if it is not there. Empty, with one
  // line on the error output, when it cannot be made: the game then does not start.
  virtual std::filesystem::path makeDataDir() const = 0;
  // Settings files read over the assets' settings.json, in order; a missing one is skipped.
  virtual std::vector<std::filesystem::path> settingsFiles() const = 0;
  // Fills in the services that differ by platform (before the runtime is made).
  virtual void provide(Services& services) = 0;
  // The backend of this run, once the first scene is built; null (with one log line) when it
  // cannot be opened (no display).
  virtual std::unique_ptr<Backend> openBackend(Runtime& runtime, const DrawStyle& style) = 0;
  // Runs frames (engine/frame.h) until the game quits, and gives the exit status; a platform
  // whose system calls each frame back (a browser) hands frame() over and returns at once.
  virtual int run(Runtime& runtime, Backend& backend) = 0;
};

// What makeDataDir() does on a platform with a file system: makes `dir` and its parents, and
// gives it; empty, with one line on the error output, when it cannot be made.
std::filesystem::path makeDataFolder(const std::filesystem::path& dir);

}  // namespace engine
