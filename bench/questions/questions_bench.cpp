// Loading the four built-in question sets (read, parse, build the lists), as the question
// bank does in its start step before the first frame.
#include <benchmark/benchmark.h>

#include "engine/headless/headless.h"
#include "engine/runtime.h"
#include "questions/json_data_oku.h"

namespace {

class IdleWeb : public engine::WebClient {
 public:
  void send(engine::WebRequest, Completion) override {}
  void deliverCompleted() override {}
  bool waitIdle(double) override { return true; }
  int inFlight() const override { return 0; }
};

void LoadFourSets(benchmark::State& state) {
  engine::Services s;
  s.log = std::make_unique<engine::Log>(false);
  s.assets = std::make_unique<engine::Assets>(QUILLMERE_ASSETS_DIR);
  s.web = std::make_unique<IdleWeb>();
  s.audio = engine::makeSilentAudio(*s.assets);
  engine::Runtime rt(std::move(s));
  questions::JsonDataOku* bank = nullptr;
  rt.registerScene("Bank", [&](engine::Runtime& r) { bank = &r.create("Sistem").add<questions::JsonDataOku>(); });
  rt.loadScene("Bank");
  for (auto _ : state) {
    bank->Yukle();
    benchmark::DoNotOptimize(bank->SorularTRlist.data());
  }
  if (bank->SorularTRlist.size() != 250) state.SkipWithError("the sets did not load");
}
BENCHMARK(LoadFourSets)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
