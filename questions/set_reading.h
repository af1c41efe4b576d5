// Reading and parsing the four built-in question sets, and doing it ahead of need: the game
// starts the reading first thing (prefetchSets), each set on a thread of its own, while it
// opens its window and builds its first scene; the question bank takes the parsed sets in its
// start step (takePrefetchedSets) and reads them itself when nobody read them ahead.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "questions/question_set.h"

namespace engine {
class Assets;
}

namespace questions {

// One set as reading left it.
struct ReadSet {
  enum class Outcome { Parsed, Unreadable, NotJson, NumberOutOfRange };
  Outcome outcome = Outcome::Unreadable;
  size_t errorByte = 0;  // NotJson: where parsing stopped
  SetDocument document;  // Parsed: the set
};
using ReadSets = std::array<ReadSet, 4>;  // by language index

// Reads and parses the set of one language (kQuestionSetAssets).
ReadSet readSet(const engine::Assets& assets, int language);

// Starts reading the four sets of these assets on threads of their own. Sets read ahead
// before and not taken are dropped.
void prefetchSets(const engine::Assets& assets);

// The sets read ahead for an assets folder with this root, once they are all read (this
// waits); none when nothing was read ahead for it, or the sets were taken already.
std::optional<ReadSets> takePrefetchedSets(const engine::Assets& assets);

}  // namespace questions
