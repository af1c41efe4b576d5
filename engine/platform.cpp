// The platform services every backend can have without the operating system's help: a
// platform that opens nothing and a missing installed-apps bridge. The runtime falls back
// on them; the desktop ones live in engine/platforms/desktop/.
#include "engine/platform.h"

namespace engine {

namespace {

class QuietPlatform final : public Platform {
 public:
  void openUrl(const std::string&) override {}
};

class NoApps final : public InstalledApps {
 public:
  bool available() const override { return false; }
  std::optional<LaunchIntent> launchIntentFor(const std::string&) const override { return std::nullopt; }
  bool start(const LaunchIntent&) override { return false; }
};

}  // namespace

std::unique_ptr<Platform> makeQuietPlatform() { return std::make_unique<QuietPlatform>(); }
std::unique_ptr<InstalledApps> makeNoApps() { return std::make_unique<NoApps>(); }

}  // namespace engine
