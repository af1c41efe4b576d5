// The desktop platform's host (engine/host.h): a Linux desktop, with a window or headless.
// Paths follow the XDG base-directory conventions; the assets are found beside the installed
// executable or in the source tree; the window, the sound and the web client come from the
// game's shared modules (modules/modules.h), opened when the run first needs them.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/host.h"

namespace engine {

struct DesktopOptions {
  // No window and no sound: time moves only by the driver's frames (the headless platform).
  bool headless = false;
  std::optional<std::filesystem::path> dataDir;  // default $XDG_DATA_HOME/quillmere
  std::optional<std::filesystem::path> assets;   // default: found from the executable
  std::optional<std::filesystem::path> settingsFile;
  // The window writes each frame's length and parts here, with frameNote() beside it.
  std::optional<std::filesystem::path> frameTimes;
  std::function<std::string()> frameNote;
  // The pictures every screen draws from, decoded by the window ahead of need (a folder of
  // assets).
  std::string aheadPictures;
};

// To be made before any thread starts: a window run keeps SDL from starting a D-Bus session
// bus, which changes the environment. `argv0` finds the executable where /proc does not say.
std::unique_ptr<Host> makeDesktopHost(DesktopOptions options, const char* argv0);

}  // namespace engine
