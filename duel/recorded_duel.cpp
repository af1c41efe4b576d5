// A duel against a recorded game (see recorded_duel.h).
#include "duel/recorded_duel.h"

#include <algorithm>
#include <cmath>

#include "questions/answer_layout.h"

namespace duel {

// Maps a recorded game onto freshly drawn right positions for playback, and packs the player's own
// duel into a record. A choice is carried over by its answer text, not its position: the text at
// the chosen place in the recorded layout is looked up in the layout built from the drawn right
// position. In both directions -1 means no choice, and its time is then 0. The functions share no
// state.
int32_t moveChoice(int32_t recordedRight, int32_t chosen, int32_t drawnRight) {
  if (chosen < 0 || chosen >= questions::kAnswerCount) return -1;
  const auto recorded = questions::answerArrangement(recordedRight);
  const auto drawnLayout = questions::answerArrangement(drawnRight);
  const questions::AnswerField text = recorded[static_cast<size_t>(chosen)];
  const auto at = std::find(drawnLayout.begin(), drawnLayout.end(), text);
  return static_cast<int32_t>(at - drawnLayout.begin());
}

std::array<ReplayedChoice, kDuelQuestions> replayedChoices(const wire::duel::Record& record,
                                                           const std::array<int32_t, kDuelQuestions>& drawn) {
  std::array<ReplayedChoice, kDuelQuestions> out{};
  for (size_t k = 0; k < out.size(); ++k) {
    const wire::duel::Answer& a = record.answers[k];
    const int32_t konum = moveChoice(a.right, a.chosen, drawn[k]);
    // The record's time is clamped here, so playback gets 0..kTenthsMax whatever the record holds.
    out[k] = {konum, konum < 0 ? 0 : std::clamp(a.tenths, 0, wire::duel::kTenthsMax)};
  }
  return out;
}

std::array<int32_t, kDuelQuestions> drawLetters(const std::function<int32_t()>& draw) {
  std::array<int32_t, kDuelQuestions> letters{};
  for (int32_t& letter : letters) letter = std::clamp(draw(), 0, 3);
  return letters;
}

std::string letterList(const std::array<int32_t, kDuelQuestions>& letters) {
  std::string list;
  for (size_t k = 0; k < letters.size(); ++k) {
    if (k > 0) list += ',';
    list += std::to_string(letters[k]);
  }
  return list;
}

wire::duel::Record ownRecord(const std::array<int32_t, kDuelQuestions>& questions, std::string_view rightList,
                             const std::array<OwnChoice, kDuelQuestions>& choices, int32_t avatar, int32_t flag,
                             int32_t strength) {
  wire::duel::Record record;
  record.avatar = avatar;
  record.flag = flag;
  record.strength = strength;
  for (size_t k = 0; k < record.answers.size(); ++k) {
    const OwnChoice& c = choices[k];
    const bool chose = c.chosen >= 0 && c.chosen <= 3;
    // A question for which the list yields no position is stored with -1 as its right position.
    record.answers[k] = {questions[k], listPosition(rightList, static_cast<int32_t>(k)).value_or(-1),
                         chose ? c.chosen : -1, chose ? std::clamp(c.tenths, 0, wire::duel::kTenthsMax) : 0};
  }
  return record;
}

int32_t choiceTenths(double seconds) {
  const double tenths = std::round(seconds * 10.0);
  // Written as a negation so that NaN also gives 0. The upper limit is tested before the cast,
  // because casting an out-of-range double is undefined; 3.27 s becomes 32.7, then 33.
  if (!(tenths > 0)) return 0;
  return tenths >= wire::duel::kTenthsMax ? wire::duel::kTenthsMax : static_cast<int32_t>(tenths);
}

std::string resultLine(std::string_view pattern, std::string_view player, int32_t yours, int32_t theirs) {
  const std::string values[] = {std::string(player), std::to_string(yours), std::to_string(theirs)};
  std::string line;
  for (size_t i = 0; i < pattern.size(); ++i) {
    // Only {1}, {2} and {3} are replaced; text such as "{4}" or an unclosed brace is copied as it
    // stands. Inserted values are not scanned again, so a player named "{2}" appears literally.
    if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' && pattern[i + 1] >= '1' &&
        pattern[i + 1] <= '3') {
      line += values[pattern[i + 1] - '1'];
      i += 2;
    } else {
      line += pattern[i];
    }
  }
  return line;
}

Outcome outcomeOf(int32_t yours, int32_t theirs) {
  if (yours == theirs) return Outcome::Draw;
  return yours > theirs ? Outcome::Won : Outcome::Lost;
}

}  // namespace duel
