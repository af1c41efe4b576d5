// The places of recorded duels and the choice among the records read (see duel_matching.h).
#include "duel_matching.h"

#include <cstdlib>
#include <limits>

namespace quillmere::server {

namespace {

constexpr int kRandomBits = 32;

}  // namespace

// `random` is unsigned, so widening it leaves the upper half zero and the OR cannot disturb the
// strength, even a negative one.
std::int64_t duel_place(std::int32_t strength, std::uint32_t random) {
  return (static_cast<std::int64_t>(strength) << kRandomBits) | static_cast<std::int64_t>(random);
}

// The shift rounds down, so a negative strength survives: -1 with random 7 is stored as
// -4294967289 and shifts back to -1.
std::int32_t duel_place_strength(std::int64_t place) {
  return static_cast<std::int32_t>(place >> kRandomBits);
}

std::optional<std::size_t> choose_opponent(const std::vector<DuelRecordRow>& candidates,
                                           std::int32_t strength, std::uint32_t random) {
  std::int64_t nearest = std::numeric_limits<std::int64_t>::max();
  std::size_t ties = 0;
  for (const DuelRecordRow& candidate : candidates) {
    // Widened before subtracting, since two 32-bit strengths can lie further apart than 32 signed
    // bits hold.
    const std::int64_t distance =
        std::llabs(std::int64_t{duel_place_strength(candidate.place)} - strength);
    if (distance < nearest) {
      nearest = distance;
      ties = 0;
    }
    if (distance == nearest) ++ties;
  }
  if (ties == 0) return std::nullopt;
  // With distances 4, 2, 2 and `random` 5, `ties` is 2 and `pick` 1: the loop passes index 1 and
  // returns 2.
  std::size_t pick = random % ties;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (std::llabs(std::int64_t{duel_place_strength(candidates[i].place)} - strength) != nearest)
      continue;
    if (pick-- == 0) return i;
  }
  return std::nullopt;
}

}  // namespace quillmere::server
