// A runtime for tests: in-memory preferences, the real assets folder (or another), a web
// client with canned answers that completes at the next web-completion step, silent audio,
// and a temporary data folder. Time moves only by frames that the test runs. The platform,
// web client and audio device are wrapped in the driver's recorders, so that a test can ask
// what was opened, sent and played.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/recorders.h"
#include "engine/runtime.h"

namespace testing_support {

// Canned web answers by URL; a URL without an answer, or an answer longer than the request's
// size limit, completes like a refused connection.
class FakeWeb : public engine::WebClient {
 public:
  void answer(const std::string& url, std::string body, long status = 200);
  // Nothing listens there (any more): requests fail to connect.
  void refuse(const std::string& url) { answers_.erase(url); }
  // A server that takes requests to `url` and says nothing: they stay in flight until
  // release(url) answers them with what answer() holds then.
  void hold(const std::string& url) { held_.insert(url); }
  void release(const std::string& url);
  void send(engine::WebRequest request, Completion done) override;
  void deliverCompleted() override;
  bool waitIdle(double) override { return true; }
  int inFlight() const override { return static_cast<int>(queue_.size() + waiting_.size()); }

  std::vector<engine::WebRequest> sent;

 private:
  struct Canned {
    std::string body;
    long status;
  };
  std::map<std::string, Canned> answers_;
  std::vector<std::pair<engine::WebResponse, Completion>> queue_;
  std::set<std::string> held_;
  std::vector<std::pair<engine::WebRequest, Completion>> waiting_;  // held requests
  engine::WebResponse respond(const engine::WebRequest& request) const;
};

struct TestRuntimeOptions {
  std::filesystem::path assets = QUILLMERE_ASSETS_DIR;
  uint64_t seed = 1;
  bool echoLog = false;
  std::unique_ptr<engine::WebClient> web;       // default: a FakeWeb
  std::unique_ptr<engine::Preferences> prefs;   // default: in memory
  std::unique_ptr<engine::FileWriter> files;    // default: the runtime's inline writer
  std::unique_ptr<engine::InstalledApps> apps;  // default: none (the runtime's "no bridge")
  // Makes the audio device from the runtime's assets and log; default: silent audio.
  std::function<std::unique_ptr<engine::AudioDevice>(const engine::Assets&, engine::Log&)> audio;
  std::filesystem::path dataDir;  // default: a temporary folder of its own
};

// A temporary folder removed when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class TestRuntime {
 public:
  explicit TestRuntime(TestRuntimeOptions options = {});

  engine::Runtime& rt() { return *rt_; }
  engine::Runtime* operator->() { return rt_.get(); }
  // The object of that name in the scene or on a persistent object; a missing one throws, so
  // that a test names what it did not find instead of dereferencing null.
  engine::Object& object(const std::string& name) {
    engine::Object* o = rt_->findByName(name);
    if (!o) throw std::runtime_error("no object " + name);
    return *o;
  }
  FakeWeb* fakeWeb() { return fakeWeb_; }
  const std::filesystem::path& dataDir() const { return rt_->dataDir(); }

  // Runs frames of 1/60 s until `seconds` of game time have passed.
  void advance(double seconds);
  void frames(int n);
  // Every log line written since the previous call.
  std::vector<std::string> logLines() { return rt_->log().takeLines(); }
  // What was opened, sent and played since the previous call of each.
  std::vector<std::string> takeOpened() { return recorders_.platform->takeOpened(); }
  std::vector<engine::WebRequest> takeRequests() { return recorders_.web->takeRequests(); }
  std::vector<std::string> takeSounds() { return recorders_.audio->takePlayed(); }

 private:
  TempDir data_;
  FakeWeb* fakeWeb_ = nullptr;
  app::Recorders recorders_;
  std::unique_ptr<engine::Runtime> rt_;
};

}  // namespace testing_support
