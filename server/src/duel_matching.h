// How a recorded duel is found for a player: by strength, nearest first, and at random among
// the records of that strength, so that the same player does not always meet the same opponent.
//
// Each record kept carries a place: its strength times 2^32 plus a random number drawn when it
// is kept. The records sorted by place are the records by strength, shuffled within each
// strength. The opponent query draws a random place in the asker's strength and reads, through
// the index on places, the few records on either side of it (other players' only); the nearest
// strength among those wins, and one of the records of that strength is taken at random. One
// index seek and a handful of rows, however many records are kept.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "store.h"

namespace quillmere::server {

// Records read on each side of the drawn place.
inline constexpr std::size_t kDuelCandidatesEachSide = 4;

std::int64_t duel_place(std::int32_t strength, std::uint32_t random);
std::int32_t duel_place_strength(std::int64_t place);

// The candidate to offer a player of `strength`: one of those whose strength is nearest,
// chosen by `random`; nothing when there is no candidate.
std::optional<std::size_t> choose_opponent(const std::vector<DuelRecordRow>& candidates,
                                           std::int32_t strength, std::uint32_t random);

}  // namespace quillmere::server
