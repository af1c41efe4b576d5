// A player's name as the game and the server accept it: 3 to 16 characters, each a letter of
// the game's four languages (English, Spanish, French, Turkish), a digit, a space, "_" or
// "-"; no space at either end and never two in a row, so that two names that look the same
// are the same text. The name signs in, shows on the leaderboard and names the duel room.
// The server compares names after case folding and normalisation (server/src/name_fold.h);
// these rules are the ones both sides check before anything is sent or stored.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace wire {

inline constexpr std::size_t kPlayerNameMin = 3;
inline constexpr std::size_t kPlayerNameMax = 16;

// True for a character a name may hold.
bool isPlayerNameCharacter(char32_t c);

// True when `name` (UTF-8) follows every rule above.
bool isPlayerName(std::string_view name);

// What a typed text becomes before it is checked: spaces at either end dropped, runs of
// spaces made one. Other characters are kept as typed (a wrong one is then refused, not
// silently removed).
std::string tidyPlayerName(std::string_view typed);

}  // namespace wire
