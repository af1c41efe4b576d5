// A headless runtime for the benchmarks: the real assets, an in-memory store, silent audio,
// and a web client that never answers (nothing in a benchmark waits on the network).
#pragma once

#include <filesystem>
#include <memory>

#include "engine/platforms/headless/headless.h"
#include "engine/runtime.h"

namespace bench {

class IdleWeb : public engine::WebClient {
 public:
  void send(engine::WebRequest, Completion) override {}
  void deliverCompleted() override {}
  bool waitIdle(double) override { return true; }
  int inFlight() const override { return 0; }
};

inline std::unique_ptr<engine::Runtime> makeRuntime() {
  engine::Services s;
  s.log = std::make_unique<engine::Log>(false);
  s.assets = std::make_unique<engine::Assets>(QUILLMERE_ASSETS_DIR);
  s.web = std::make_unique<IdleWeb>();
  s.audio = engine::makeSilentAudio(*s.assets);
  s.dataDir = std::filesystem::temp_directory_path();
  return std::make_unique<engine::Runtime>(std::move(s));
}

}  // namespace bench
