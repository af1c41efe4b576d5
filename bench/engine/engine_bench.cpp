// Runtime benchmarks.
//  - StartupToFirstFrame: a headless runtime with the game's scenes registered enters the
//    first scene (persistent object, full question bank) and runs its first frame.
//  - BusyFrame: one frame with 1,000 objects, 1,000 pending delayed calls and 1,000 waiting
//    routines (none due), the cost the loop pays every frame for waiting work.
// Peak memory of a whole headless run is measured by bench/run with /usr/bin/time.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/bench_runtime.h"
#include "engine/headless/headless.h"
#include "engine/runtime.h"
#include "scenes/scenes.h"

namespace {

using bench::makeRuntime;

void StartupToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    auto rt = makeRuntime();
    scenes::registerAll(*rt);
    rt->loadScene(scenes::kFirstScene);
    rt->tick(engine::HeadlessBackend::kFrameSeconds);
    benchmark::DoNotOptimize(rt.get());
  }
}
BENCHMARK(StartupToFirstFrame)->Unit(benchmark::kMillisecond);

class Waiter : public engine::Component {
 public:
  const char* typeName() const override { return "Waiter"; }
  engine::Routine waitLong() { co_await engine::waitSeconds(1e9); }
  void onFrame(double) override { ++frames; }
  long frames = 0;
};

void BusyFrame(benchmark::State& state) {
  auto rt = makeRuntime();
  rt->registerScene("Busy", [](engine::Runtime& r) {
    for (int i = 0; i < 1000; ++i) r.create("o" + std::to_string(i)).add<Waiter>();
  });
  rt->loadScene("Busy");
  for (const auto& root : rt->roots()) {
    auto* w = root->get<Waiter>();
    w->callLater(1e9, [] {});
    w->startRoutine(w->waitLong());
  }
  rt->tick(engine::HeadlessBackend::kFrameSeconds);
  for (auto _ : state) rt->tick(engine::HeadlessBackend::kFrameSeconds);
}
BENCHMARK(BusyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
