// Platform services other than drawing, input and sound: opening a web address and the bridge
// to other installed apps. (Whether the network is reachable is the runtime's flag, set by the
// platform and the web requests' outcomes; the app's package id is a setting.)
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// What it takes to start another installed app.
struct LaunchIntent {
  std::string package;
  std::string entry;  // the desktop entry file that starts it
  std::vector<std::pair<std::string, std::string>> extras;

  void putExtra(std::string key, std::string value) { extras.emplace_back(std::move(key), std::move(value)); }
};

// Installed-apps bridge. Where the platform has none, available() is false and the log says
// that the package manager is unavailable.
class InstalledApps {
 public:
  virtual ~InstalledApps() = default;
  virtual bool available() const = 0;
  // The launch intent of an installed package; none when it is not installed.
  virtual std::optional<LaunchIntent> launchIntentFor(const std::string& package) const = 0;
  // Starts the app; false when it could not be started.
  virtual bool start(const LaunchIntent& intent) = 0;
};

// No bridge at all (the desktop one is in engine/platforms/desktop/).
std::unique_ptr<InstalledApps> makeNoApps();

class Platform {
 public:
  virtual ~Platform() = default;
  // Has the system open the address (the browser). Returns at once.
  virtual void openUrl(const std::string& url) = 0;
};

// Opens nothing (headless runs; the desktop opener is in engine/platforms/desktop/).
std::unique_ptr<Platform> makeQuietPlatform();

}  // namespace engine
