// libFuzzer target for the game server's leaderboard answer: any bytes as the answer's body.
// A body that reads gives at most the rows asked for, each from a "top" entry of the document
// in order, and the same body reads the same way with room for every row.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "services/leaderboard_answer.h"

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), size);
  constexpr size_t kRows = 10;
  const auto board = services::parseBoard(body, kRows);
  const auto all = services::parseBoard(body, static_cast<size_t>(-1));
  if (!board) return 0;
  check(board->top.size() <= kRows);
  // With room for every row the answer may only be refused for a bad row past the first ten.
  if (!all) return 0;
  check(all->top.size() >= board->top.size());
  for (size_t i = 0; i < board->top.size(); ++i) {
    check(all->top[i].rank == board->top[i].rank && all->top[i].score == board->top[i].score);
    check(all->top[i].name == board->top[i].name);
  }
  check(all->own.has_value() == board->own.has_value());
  return 0;
}
