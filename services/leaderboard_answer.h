// The game server's leaderboard answer, read into the rows the overlay shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace services {

// One row: a rank, a player's name (the player's own row has none) and a score.
struct Entry {
  int64_t rank = 0;
  std::string name;
  int64_t score = 0;
};

// The top rows in rank order and, when the player is on the board, the player's own row.
struct BoardView {
  std::vector<Entry> top;
  std::optional<Entry> own;
};

// The server's leaderboard document: {"board":…,"top":[{"rank","name","score"}…],"own":null|
// {"rank","score"}}; the first `maxRows` of "top" are read and the rest ignored. Anything else,
// in whole or in part, is unreadable (none).
std::optional<BoardView> parseBoard(const std::string& body, size_t maxRows);

}  // namespace services
