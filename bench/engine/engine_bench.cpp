// Runtime benchmarks.
//  - StartupToFirstFrame: a headless runtime with the game's scenes registered enters the
//    first scene (persistent object, full question bank) and runs its first frame.
//  - BusyFrame: one frame with 1,000 objects, 1,000 pending delayed calls and 1,000 waiting
//    routines (none due), the cost the loop pays every frame for waiting work.
//  - PlainLoop: its anchor, a plain loop doing the same work by hand: 1,000 objects' frame
//    hooks called through a virtual function, and a look at the earliest of 1,000 delayed
//    calls and of 1,000 routine wake-up times.
//  - ClassicFrame: one frame of the shipped "Classic" scene while a question waits for its
//    answer (the countdown running, the persistent object's components, the scene's marks,
//    locks and key shortcuts): what a player's frame costs the runtime. The scene is loaded
//    again, outside the timing, before the countdown ends.
// Compare BusyFrame and PlainLoop with --benchmark_repetitions=15 --benchmark_enable_random_interleaving=true
// (scripts/bench does), which runs them in turns and prints the medians.
// Peak memory of a whole headless run is measured by bench/run with /usr/bin/time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "bench/bench_runtime.h"
#include "engine/platforms/headless/headless.h"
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

void ClassicFrame(benchmark::State& state) {
  auto rt = makeRuntime();
  scenes::registerAll(*rt);
  rt->loadScene(scenes::kFirstScene);
  rt->tick(engine::HeadlessBackend::kFrameSeconds);
  // Twenty seconds of one question, well inside its 30-second countdown.
  constexpr int kFramesPerLoad = 20 * 60;
  int frames = kFramesPerLoad;
  for (auto _ : state) {
    if (frames == kFramesPerLoad) {
      state.PauseTiming();
      rt->loadScene("Classic");
      for (int i = 0; i < 60; ++i) rt->tick(engine::HeadlessBackend::kFrameSeconds);
      frames = 0;
      state.ResumeTiming();
    }
    rt->tick(engine::HeadlessBackend::kFrameSeconds);
    ++frames;
  }
}
BENCHMARK(ClassicFrame)->Unit(benchmark::kMicrosecond);

class Waiter : public engine::Component {
 public:
  Waiter() { enableHook(Hook::Frame); }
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

// Outside the anonymous namespace: there the compiler sees every class that could derive from
// PlainHook, turns the hook's call into a direct one and never reads an object's table, which
// the runtime, calling components it cannot know, must. Not inlined either: the runtime calls
// a component's hook from another file, so the plain loop pays for a real call too.
namespace plain {
struct PlainHook {
  virtual ~PlainHook() = default;
  virtual void onFrame(double) = 0;
};
struct PlainWaiter : PlainHook {
  [[gnu::noinline]] void onFrame(double) override { ++frames; }
  long frames = 0;
};
}  // namespace plain

namespace {

using plain::PlainHook;
using plain::PlainWaiter;

struct PlainCall {
  double due;
  std::function<void()> op;
};

void PlainLoop(benchmark::State& state) {
  std::vector<std::unique_ptr<PlainHook>> hooks;
  std::vector<PlainCall> calls;
  std::vector<double> wakeUps;
  const auto later = [](const PlainCall& a, const PlainCall& b) { return a.due > b.due; };
  for (int i = 0; i < 1000; ++i) {
    hooks.push_back(std::make_unique<PlainWaiter>());
    calls.push_back({1e9, [] {}});
    std::push_heap(calls.begin(), calls.end(), later);
    wakeUps.push_back(1e9);
    std::push_heap(wakeUps.begin(), wakeUps.end(), std::greater<>());
  }
  double time = 0;
  for (auto _ : state) {
    time += engine::HeadlessBackend::kFrameSeconds;
    for (auto& h : hooks) h->onFrame(engine::HeadlessBackend::kFrameSeconds);
    while (!calls.empty() && calls.front().due <= time) {
      std::pop_heap(calls.begin(), calls.end(), later);
      calls.back().op();
      calls.pop_back();
    }
    while (!wakeUps.empty() && wakeUps.front() <= time) {
      std::pop_heap(wakeUps.begin(), wakeUps.end(), std::greater<>());
      wakeUps.pop_back();
    }
    benchmark::DoNotOptimize(hooks.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(PlainLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
