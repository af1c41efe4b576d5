// Reading a player-list answer on the main thread, as the duel lobby does in the frame in
// which the answer arrives: the split at ";" and the entries with their duplicates removed,
// for answers as large as the duel's limit lets through. Each must stay well inside one frame.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "duel/online_mod.h"
#include "duel/protocol.h"

namespace {

enum class Names { distinct, repeated, empty };

// An answer of `kind` names, filled up to the body limit.
std::string answerOf(Names kind) {
  const size_t limit = duel::kPlayerListMaxBytes;
  std::string answer;
  for (int i = 0; answer.size() < limit - 16; ++i) {
    if (kind == Names::distinct) answer += "P" + std::to_string(i);
    if (kind == Names::repeated) answer += "Same";
    answer += ';';
  }
  return answer;
}

void ReadPlayerList(benchmark::State& state) {
  const std::string answer = answerOf(static_cast<Names>(state.range(0)));
  for (auto _ : state) {
    std::vector<std::string> seen;
    auto entries = duel::playerListEntries(duel::splitAnswer(answer), seen);
    benchmark::DoNotOptimize(entries.data());
  }
}
BENCHMARK(ReadPlayerList)
    ->ArgName("distinct0_repeated1_empty2")
    ->Arg(static_cast<int>(Names::distinct))
    ->Arg(static_cast<int>(Names::repeated))
    ->Arg(static_cast<int>(Names::empty))
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
