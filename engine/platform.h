// Platform services other than drawing, input and sound: opening a web address, network
// reachability, the app's package id, and the bridge to other installed apps.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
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

// The desktop bridge: a sibling app counts as installed when `<package>.desktop` exists in one
// of the XDG applications folders ($XDG_DATA_HOME/applications, each $XDG_DATA_DIRS entry's
// applications); starting it runs that entry's Exec line with each extra passed on as an
// argument `--key=value` and an environment variable `key=value`.
std::unique_ptr<InstalledApps> makeDesktopApps();
// No bridge at all.
std::unique_ptr<InstalledApps> makeNoApps();

// The words of a desktop entry's Exec value as written in the file: string escapes (\s, \\),
// then double quotes and their escapes; field codes (%u, %F, ...) dropped, %% kept as %.
// None when a quote is left open.
std::optional<std::vector<std::string>> parseDesktopExec(std::string_view exec);

class Platform {
 public:
  virtual ~Platform() = default;
  // Has the system open the address (the browser). Returns at once.
  virtual void openUrl(const std::string& url) = 0;
};

// Opens addresses with xdg-open, detached from the game. Only http and https addresses are
// handed on (the opener would also open local files); without xdg-open nothing happens.
std::unique_ptr<Platform> makeDesktopPlatform();
// Opens nothing (headless runs); the runtime still records the addresses for the driver.
std::unique_ptr<Platform> makeQuietPlatform();

}  // namespace engine
