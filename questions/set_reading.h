// Reading and parsing the four built-in question sets, ahead of need or at need. A window run
// starts the reading first thing (prefetchSets), on a thread of its own, while it
// opens its window and builds its first scene; a headless run leaves them to their first use
// (deferSets), so that a run that never asks for a question reads none, and reads the four at
// once then (readSets). Either way the question bank takes them at its first use
// (takePrefetchedSets) instead of in its start step, and without either it reads them itself in
// its start step.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "questions/question_set.h"

namespace engine {
class Assets;
}

namespace questions {

// One set as reading left it: its questions up to the first element that breaks the format.
// The parsed document itself is dropped where it was read, so that taking it apart does not
// fall to the bank's start step.
struct ReadSet {
  enum class Outcome { Parsed, Unreadable, NotJson, NumberOutOfRange };
  Outcome outcome = Outcome::Unreadable;
  size_t errorByte = 0;  // NotJson: where parsing stopped
  // Parsed: the questions, and where reading them stopped (none: the whole set was read).
  std::vector<Sorular> questions;
  std::optional<SetError> error;
};
using ReadSets = std::array<ReadSet, 4>;  // by language index

// Reads and parses the set of one language (kQuestionSetAssets) and takes its questions.
ReadSet readSet(const engine::Assets& assets, int language);

// Reads and parses the four sets at once: the caller's thread reads the first, a thread of its
// own each of the others (a set whose thread cannot start is read by the caller after its own),
// and all are joined before it returns. A bank that needs its sets now waits for the longest
// set instead of the four one after another.
ReadSets readSets(const engine::Assets& assets);

// Starts reading the four sets of these assets, one after another, on a thread of its own.
// Sets read ahead before and not taken are dropped. When the thread cannot be started nothing
// is read ahead: the sets are left to the bank's first use, as deferSets leaves them.
void prefetchSets(const engine::Assets& assets);

// Leaves the sets of these assets to the bank's first use, which reads them then.
void deferSets(const engine::Assets& assets);

// Whether sets are being read ahead, or were read ahead, for an assets folder with this root
// and are not taken yet.
bool prefetchPending(const engine::Assets& assets);

// The sets read ahead for an assets folder with this root, once they are all read (this
// waits); none when nothing was read ahead for it (deferred: the taker reads them), or the
// sets were taken already.
std::optional<ReadSets> takePrefetchedSets(const engine::Assets& assets);

}  // namespace questions
