// Recorders for the automation driver: decorators of the platform, the web client and the
// audio device that pass every call on to the real service and keep what went through, so
// that the driver's `opened`, `requests` and `sounds` queries can answer. Only a scripted run
// (and the tests) wraps its services in them; a played game records nothing.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio.h"
#include "engine/platform.h"
#include "engine/runtime.h"
#include "engine/web.h"

namespace app {

class RecordingPlatform final : public engine::Platform {
 public:
  explicit RecordingPlatform(std::unique_ptr<engine::Platform> inner) : inner_(std::move(inner)) {}
  void openUrl(const std::string& url) override;
  // The addresses opened since the last call.
  std::vector<std::string> takeOpened() { return std::exchange(opened_, {}); }

 private:
  std::unique_ptr<engine::Platform> inner_;
  std::vector<std::string> opened_;
};

class RecordingWebClient final : public engine::WebClient {
 public:
  explicit RecordingWebClient(std::unique_ptr<engine::WebClient> inner) : inner_(std::move(inner)) {}
  void send(engine::WebRequest request, Completion done) override;
  void deliverCompleted() override { inner_->deliverCompleted(); }
  bool waitIdle(double seconds) override { return inner_->waitIdle(seconds); }
  int inFlight() const override { return inner_->inFlight(); }
  // The requests sent since the last call, in the order they were sent.
  std::vector<engine::WebRequest> takeRequests() { return std::exchange(sent_, {}); }

 private:
  std::unique_ptr<engine::WebClient> inner_;
  std::vector<engine::WebRequest> sent_;
};

class RecordingAudio final : public engine::AudioDevice {
 public:
  explicit RecordingAudio(std::unique_ptr<engine::AudioDevice> inner) : inner_(std::move(inner)) {}
  bool load(const std::string& assetPath) override { return inner_->load(assetPath); }
  void play(const std::string& assetPath) override;
  void deliver() override { inner_->deliver(); }
  // The clips played since the last call ("Sesler/1", ...).
  std::vector<std::string> takePlayed() { return std::exchange(played_, {}); }

 private:
  std::unique_ptr<engine::AudioDevice> inner_;
  std::vector<std::string> played_;
};

// The recorders of one run. The services own them; these only look.
struct Recorders {
  RecordingPlatform* platform = nullptr;
  RecordingWebClient* web = nullptr;
  RecordingAudio* audio = nullptr;
};

// Wraps the services' platform, web client and audio device in recorders, before the runtime
// is built from them. A missing platform is the quiet one, as the runtime would choose.
Recorders wrapInRecorders(engine::Services& services);

}  // namespace app
