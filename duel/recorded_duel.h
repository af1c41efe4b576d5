// A duel played against another player's recorded game (wire/duel_record.h), as plain
// functions with no runtime behind them: the right letters drawn for the duel, the recorded
// choices moved onto those letters, the record of the player's own duel, and the lobby's line
// on how a recorded game fared.
//
// The letters of a recorded game are drawn afresh on the device each time it is played, so that
// they cannot be learned; the recorded choices follow the answer texts, not the letters: a
// right choice stays right, and a wrong one stays on the same wrong answer text, wherever the
// answer arrangement (questions/answer_layout.h) puts that text for the drawn letter.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "duel/answer_lists.h"
#include "wire/duel_record.h"

namespace duel {

// The opponent of a duel against a record: the record's number on the server, its player's
// name and the record itself.
struct RecordedOpponent {
  int64_t id = 0;
  std::string name;
  wire::duel::Record record;
};

// One of the opponent's recorded choices on the duel's letters: the position chosen (-1 for
// none) and when, in tenths of a second after the question showed.
struct ReplayedChoice {
  int32_t konum = -1;
  int32_t tenths = 0;
  bool operator==(const ReplayedChoice&) const = default;
};

// The position on which a choice `chosen` made with the right answer at `recordedRight` lies
// when the right answer is at `drawnRight`: the same answer text under the new arrangement; -1
// for no choice (or a position outside 0..3).
int32_t moveChoice(int32_t recordedRight, int32_t chosen, int32_t drawnRight);

// The record's twenty choices on the drawn right letters `drawn`.
std::array<ReplayedChoice, kDuelQuestions> replayedChoices(const wire::duel::Record& record,
                                                           const std::array<int32_t, kDuelQuestions>& drawn);

// Twenty right letters, each `draw()` (0..3).
std::array<int32_t, kDuelQuestions> drawLetters(const std::function<int32_t()>& draw);

// The letters as the duel's answer-layout list: comma-separated, as the fixed lists are.
std::string letterList(const std::array<int32_t, kDuelQuestions>& letters);

// The player's own choice at one question, as the duel board keeps it.
struct OwnChoice {
  int32_t chosen = -1;  // -1 for none
  int32_t tenths = 0;   // 0 when none
};

// The record of the player's duel: the questions in asking order with the right position of
// each in `rightList` (the duel's layout list), the player's choices, avatar, flag and strength.
// Tenths are kept within 0..150; the server's own checks (wire::duel::problem) decide the rest.
wire::duel::Record ownRecord(const std::array<int32_t, kDuelQuestions>& questions, std::string_view rightList,
                             const std::array<OwnChoice, kDuelQuestions>& choices, int32_t avatar, int32_t flag,
                             int32_t strength);

// The moment of a choice `seconds` after the question showed, in whole tenths (rounded, within
// 0..150).
int32_t choiceTenths(double seconds);

// The lobby's line on one result of the player's recorded game: `pattern` (the text table's row
// for a win, a loss or a draw) with "{1}" the other player's name, "{2}" the player's score and
// "{3}" the other's. Which row: see resultRow.
std::string resultLine(std::string_view pattern, std::string_view player, int32_t yours, int32_t theirs);

enum class Outcome { Won, Lost, Draw };
// Who won with the record's owner at `yours` and the other player at `theirs`.
Outcome outcomeOf(int32_t yours, int32_t theirs);

}  // namespace duel
