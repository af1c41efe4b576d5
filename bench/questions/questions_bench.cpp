// Loading the four built-in question sets (read, parse, build the lists), as the question
// bank does in its start step before the first frame.
#include <benchmark/benchmark.h>

#include "bench/bench_runtime.h"
#include "engine/platforms/headless/headless.h"
#include "engine/runtime.h"
#include "questions/json_data_oku.h"

namespace {

void LoadFourSets(benchmark::State& state) {
  auto runtime = bench::makeRuntime();
  engine::Runtime& rt = *runtime;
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
