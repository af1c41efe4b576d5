// The rules both stores keep, written once; each store supplies the steps in its own SQL.
// A rule runs inside one change of its store (one transaction on the writer for SQLite,
// one transaction on a connection for PostgreSQL), so its steps see and leave a
// consistent state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store.h"
#include "text.h"

namespace quillmere::server {

// A score report: accepted only when its counter exceeds the last accepted counter of the
// name (so a report replayed or sent out of order changes nothing), and then kept as the
// name's best on the board when it beats the best so far. `Steps` provides:
//   std::optional<std::string> last_counter(name)  the stored counter (decimal text) of a
//       bound name, its row held against other changes until this one ends; nothing when
//       the name is not bound
//   void set_counter(name, counter_text)
//   std::optional<std::int64_t> best(board, name)
//   void set_best(board, name, score)  also marks the score as reached now, after every
//       score reached before it (equal scores rank by that order)
template <typename Steps>
ScoreOutcome decide_score(Steps& steps, std::string_view board, std::string_view name,
                          std::int64_t score, std::uint64_t counter) {
  const std::optional<std::string> stored = steps.last_counter(name);
  if (!stored) return ScoreOutcome::not_bound;
  const auto last = parse_unsigned_decimal(*stored);
  if (!last) throw StoreError("stored report counter is not a number");
  if (counter <= *last) return ScoreOutcome::stale_counter;
  steps.set_counter(name, std::to_string(counter));
  const std::optional<std::int64_t> best = steps.best(board, name);
  if (!best || score > *best) steps.set_best(board, name, score);
  return ScoreOutcome::accepted;
}

// A sign-in: a name is bound to the first public key that signs in with it, and a name whose
// folded form (name_fold.h) another bound name has is refused to every key. `Steps` provides:
//   bool bind_if_free(name, folded, key)  stores the binding unless the name, or its folded
//       form, has one; whether it did
//   std::optional<std::string> bound_key(name)
template <typename Steps>
Binding decide_binding(Steps& steps, std::string_view name, std::string_view folded,
                       std::string_view public_key_hex) {
  if (steps.bind_if_free(name, folded, public_key_hex)) return Binding::bound_now;
  const std::optional<std::string> bound = steps.bound_key(name);
  // No row of this name: another name of the same folded form holds it.
  if (!bound) return Binding::other_key;
  return *bound == public_key_hex ? Binding::same_key : Binding::other_key;
}

}  // namespace quillmere::server
