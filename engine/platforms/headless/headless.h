// The headless backend: no window, no sound card. Time moves only when the driver or a test
// runs frames, each 1/60 s long. Screenshots are drawn in software when a renderer is given.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "engine/audio.h"
#include "engine/backend.h"

namespace engine {

class Assets;

class HeadlessBackend : public Backend {
 public:
  static constexpr double kFrameSeconds = 1.0 / 60.0;
  using Renderer = std::function<bool(Runtime&, const std::filesystem::path&)>;

  explicit HeadlessBackend(Renderer renderer = {}) : renderer_(std::move(renderer)) {}

  void pollEvents(Runtime&) override {}
  double frameSeconds() override { return kFrameSeconds; }
  void present(Runtime&) override {}
  bool writeScreenshot(Runtime& runtime, const std::filesystem::path& file) override {
    return renderer_ ? renderer_(runtime, file) : false;
  }

 private:
  Renderer renderer_;
};

// An audio device that plays nothing; load() only checks that the clip's file exists.
std::unique_ptr<AudioDevice> makeSilentAudio(const Assets& assets);

}  // namespace engine
