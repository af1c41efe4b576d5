// The duel's fixed answer layouts and the opponent's picks on them. A duel uses one of four
// lists; entry k (comma-separated) is the position 0..3 (A..D) of the right answer of question
// k. The opponent answers from the right position when its pattern flag is 1 and from the
// fixed wrong list otherwise; the wrong list is the same text as layout 3, so with layout 3
// every pick is right. Also the twelve choice markers: three per position p, 3p the
// opponent's, 3p + 1 the player's, 3p + 2 a choice both made.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace duel {

inline constexpr int kDuelQuestions = 20;  // questions in a duel
inline constexpr int kLayoutCount = 4;     // answer-layout lists
inline constexpr int kMarkerCount = 12;    // choice markers

// The layout list `listNo` (0..3) as its text; list 0 for a number outside 0..3.
const std::string& layoutList(int32_t listNo);
// The opponent's wrong list as its text.
const std::string& opponentWrongList();

// Entry `k` of a comma-separated list; none when the list has no such entry or the entry is
// not a position 0..3.
std::optional<int32_t> listPosition(std::string_view liste, int32_t k);

// The position the opponent picks at question `k` with pattern flag `flag` on layout `liste`.
std::optional<int32_t> opponentPick(std::string_view liste, int32_t flag, int32_t k);

// The letter "A".."D" of a position; "?" outside 0..3.
std::string positionLetter(int32_t konum);

// The markers a reveal shows: the opponent at `rakip`, and the player at `oyuncu` when the
// player answered (with the shared marker when both chose the same position).
std::vector<int> markersShown(int32_t rakip, std::optional<int32_t> oyuncu);

}  // namespace duel
