// The headless platform's audio device: nothing is heard. A scripted run wraps it in the
// recorder of app/recorders.h, which notes each clip played for the driver's `sounds` query.
#include "engine/assets.h"
#include "engine/platforms/headless/headless.h"

namespace engine {

namespace {

class SilentAudio : public AudioDevice {
 public:
  explicit SilentAudio(const Assets& assets) : assets_(assets) {}
  bool load(const std::string& assetPath) override { return assets_.soundFile(assetPath).has_value(); }
  void play(const std::string&) override {}

 private:
  const Assets& assets_;
};

}  // namespace

std::unique_ptr<AudioDevice> makeSilentAudio(const Assets& assets) { return std::make_unique<SilentAudio>(assets); }

}  // namespace engine
