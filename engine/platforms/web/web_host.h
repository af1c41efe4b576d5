// The web platform's host (engine/host.h): the game in a browser tab, or under node for the
// driver's scripts (tools/web-node). The assets are the preloaded package at /assets, the data
// folder is the page's persistent storage at /data (web/game.js mounts it over IndexedDB and
// fills it before main runs; under node the runner mounts the host's folders instead). The
// browser calls each frame; run() hands the frame over and never returns to its caller.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/host.h"

namespace engine {

class Runtime;

struct WebOptions {
  // No window and no sound: the driver's frames only (the scripts under node).
  bool headless = false;
  std::optional<std::filesystem::path> dataDir;  // default /data
  std::optional<std::filesystem::path> assets;   // default /assets
  std::optional<std::filesystem::path> settingsFile;
  std::string aheadPictures;  // as the desktop's (DesktopOptions)
  // The text the page keeps once the game has quit ("Thanks for playing!" in the player's
  // language): a page cannot close its own tab.
  std::function<std::string(Runtime&)> closingText;
};

std::unique_ptr<Host> makeWebHost(WebOptions options);

}  // namespace engine
