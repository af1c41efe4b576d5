// The three jokers of the classic mode, in one table: what the controller charges and does
// (by BonusID), and what the screen shows for each (its button's name, picture, caption and
// the line that says what it does and costs the first time the jokers are offered).
#pragma once

#include <cstdint>
#include <span>

#include "shell/text_ids.h"

namespace modes {

struct Joker {
  int32_t id;           // BonusID
  const char* name;     // the joker button's object name
  int32_t cost;         // in gold
  const char* icon;     // the picture on its button
  int32_t caption;      // text row of its caption
  const char* english;  // the caption before the text table is applied
  int32_t offerLine;    // text row of its first-offer line ("{1}": the cost)
};

inline constexpr Joker kJokers[] = {
    {1, "Sorugec", 30, "ui/joker_skip", shell::text_id::kSkip, "Skip", shell::text_id::kJokerSkipLine},
    {2, "Eleme", 20, "ui/joker_fifty", shell::text_id::kFiftyFifty, "50/50", shell::text_id::kJokerFiftyLine},
    {3, "ZamanDur", 10, "ui/joker_time", shell::text_id::kStopClock, "Stop the clock", shell::text_id::kJokerClockLine},
};

// The joker with that BonusID, or null.
constexpr const Joker* jokerById(int32_t id) {
  for (const Joker& j : kJokers)
    if (j.id == id) return &j;
  return nullptr;
}

}  // namespace modes
