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
// The counter check of every signed change (score reports, duel records and results share
// one counter per name): nothing when `counter` exceeds the last accepted one, else why not.
template <typename Steps>
std::optional<ScoreOutcome> refuse_counter(Steps& steps, std::string_view name,
                                           std::uint64_t counter) {
  const std::optional<std::string> stored = steps.last_counter(name);
  if (!stored) return ScoreOutcome::not_bound;
  const auto last = parse_unsigned_decimal(*stored);
  if (!last) throw StoreError("stored report counter is not a number");
  if (counter <= *last) return ScoreOutcome::stale_counter;
  return std::nullopt;
}

template <typename Steps>
ScoreOutcome decide_score(Steps& steps, std::string_view board, std::string_view name,
                          std::int64_t score, std::uint64_t counter) {
  if (const auto refused = refuse_counter(steps, name, counter)) return *refused;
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

// A recorded duel: accepted by the counter rule of the score reports, then kept, and the
// owner's records beyond the `keep` latest pruned. `Steps` provides, beside the counter's:
//   std::int64_t insert_duel_record(owner, place, text)  the new record's number
//   void prune_duel_records(owner, keep)  drops all but the `keep` latest records of owner
template <typename Steps>
DuelRecordKept decide_duel_record(Steps& steps, std::string_view owner, std::int64_t place,
                                  std::string_view text, std::uint64_t counter, std::size_t keep) {
  if (const auto refused = refuse_counter(steps, owner, counter)) return {*refused, 0};
  const std::int64_t id = steps.insert_duel_record(owner, place, text);
  steps.prune_duel_records(owner, keep);
  steps.set_counter(owner, std::to_string(counter));
  return {ScoreOutcome::accepted, id};
}

// The result of a duel against a record: accepted by the same counter rule, once per player
// and record (a second one changes nothing, not even the counter), and the owner's results
// beyond the `keep` latest pruned. `Steps` provides, beside the counter's:
//   bool insert_duel_result(result)  false when the player's result for the record is kept
//   void prune_duel_results(owner, keep)
template <typename Steps>
DuelResultOutcome decide_duel_result(Steps& steps, const DuelResultRow& result,
                                     std::uint64_t counter, std::size_t keep) {
  if (const auto refused = refuse_counter(steps, result.player, counter)) {
    return *refused == ScoreOutcome::stale_counter ? DuelResultOutcome::stale_counter
                                                   : DuelResultOutcome::not_bound;
  }
  if (!steps.insert_duel_result(result)) return DuelResultOutcome::already_recorded;
  steps.prune_duel_results(result.owner, keep);
  steps.set_counter(result.player, std::to_string(counter));
  return DuelResultOutcome::accepted;
}

}  // namespace quillmere::server
