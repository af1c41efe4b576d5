// The recorded duels' endpoints (see duel_endpoints.h).
#include "duel_endpoints.h"

#include <limits>
#include <random>

#include "duel_matching.h"
#include "form_checks.h"
#include "signatures.h"
#include "wire/duel_record.h"
#include "wire/forms.h"
#include "wire/messages.h"

namespace quillmere::server {

namespace fields = wire::fields;
namespace duel = wire::duel;

namespace {

// Answers four requests about duels: keeping a record, finding an opponent's record, keeping a
// result and listing results. Each handler reads its fields from the body and checks their form
// before it asks the store, then turns the store's answer into a reply. The two that write also
// verify a signature against the key stored for the name and hand the store a counter, which it
// can refuse as stale; the two that read take a name without a signature.
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();

// Each thread seeds its own generator on its first call, so concurrent requests share no state and
// need no lock.
std::uint32_t draw_random() {
  thread_local std::mt19937 random{std::random_device{}()};
  return static_cast<std::uint32_t>(random());
}

// A record's own fault: its text, or what problem() says of it.
Reply refuse_record(std::string_view reason) {
  return Reply::text(400, std::string(wire::answers::kRefused) + std::string(reason));
}

// The refusal of a counter that is not above the last accepted one, with that one, as for
// score reports.
Reply refuse_counter(Store& store, const std::string& name) {
  // This is a separate read after the store's refusal, so the counter reported is the one that
  // stands now, which another request may have raised in between.
  if (const auto last = store.find_counter(name))
    return Reply::text(403, wire::answers::staleCounter(*last));
  return forbid("counter not above the last accepted report");
}

}  // namespace

Reply DuelEndpoints::keep_record(std::string_view body) {
  const auto [name, text, counter, signature] =
      read_fields<4>(body, {fields::kName, fields::kRecord, fields::kCounter, fields::kSig});
  checked_name(name, fields::kName);
  const std::uint64_t counter_value = checked_counter(counter, fields::kCounter);
  check_hex(signature, fields::kSig, 64);
  // problem() needs a decoded record, so text that does not decode is refused first. Both refusals
  // come before the key is looked up.
  const auto record = duel::decode(text);
  if (!record) return refuse_record("bad record");
  if (const auto reason = duel::problem(*record)) return refuse_record(*reason);

  // A name's key changes only by a move, which restarts its counter: a record signed by the
  // old key and checked against it meets the new counter and is refused there.
  const auto key = store_.find_key(name);
  if (!key) return forbid("name not signed in");
  // The message is built from the texts as received, not from counter_value, so no reformatting
  // comes between what was sent and what is verified.
  if (!verify_signature(wire::duelRecordMessage(name, text, counter), signature, *key)) {
    return forbid("bad signature");
  }
  const DuelRecordKept kept = store_.record_duel(name, duel_place(record->strength, draw_random()),
                                                 text, counter_value, records_kept_);
  switch (kept.outcome) {
    case ScoreOutcome::accepted:
      return Reply::text(200, duel::recordKept(kept.id));
    case ScoreOutcome::stale_counter:
      return refuse_counter(store_, name);
    case ScoreOutcome::not_bound:
      break;
  }
  // Reached through not_bound. find_key() and record_duel() are separate store calls, so a name
  // whose key was found above can still end here, with the same answer as a missing key.
  return forbid("name not signed in");
}

Reply DuelEndpoints::find_opponent(std::string_view body) {
  const auto [name, strength] = read_fields<2>(body, {fields::kName, fields::kStrength});
  checked_name(name, fields::kName);
  const auto strength_value = static_cast<std::int32_t>(
      checked_number(strength, fields::kStrength, Sign::unsigned_only, 0, duel::kStrengthMax));
  // The place is made by duel_place() from a strength and a fresh random number, just as
  // keep_record() makes it; the two must stay alike for the search to look where records were put.
  const std::vector<DuelRecordRow> candidates = store_.find_duel_candidates(
      duel_place(strength_value, draw_random()), name, kDuelCandidatesEachSide);
  // The choice is an index into candidates, so the list must stay unchanged until the row is read.
  const auto chosen = choose_opponent(candidates, strength_value, draw_random());
  // Finding nobody is an ordinary outcome, answered with 200 and a fixed text rather than an
  // error.
  if (!chosen) return Reply::text(200, std::string(duel::kNoOpponent));
  const DuelRecordRow& row = candidates[*chosen];
  return Reply::text(200, duel::opponentAnswer(row.id, row.owner, row.text));
}

Reply DuelEndpoints::keep_result(std::string_view body) {
  const auto [name, record_id, score, record_score, counter, signature] =
      read_fields<6>(body, {fields::kName, fields::kRecord, fields::kScore, fields::kRecordScore,
                            fields::kCounter, fields::kSig});
  checked_name(name, fields::kName);
  const std::int64_t id =
      checked_number(record_id, fields::kRecord, Sign::unsigned_only, 1, kInt64Max);
  const auto questions = static_cast<std::int64_t>(duel::kQuestions);
  // Both scores may run from 0 to kQuestions inclusive, and the range is checked before the value
  // is narrowed to 32 bits.
  const auto player_score = static_cast<std::int32_t>(
      checked_number(score, fields::kScore, Sign::unsigned_only, 0, questions));
  const auto owner_score = static_cast<std::int32_t>(
      checked_number(record_score, fields::kRecordScore, Sign::unsigned_only, 0, questions));
  const std::uint64_t counter_value = checked_counter(counter, fields::kCounter);
  check_hex(signature, fields::kSig, 64);

  const auto key = store_.find_key(name);
  if (!key) return forbid("name not signed in");
  if (!verify_signature(wire::duelResultMessage(name, record_id, score, record_score, counter),
                        signature, *key)) {
    return forbid("bad signature");
  }
  // Records never change once kept, so the one read here is the one the result names.
  const auto row = store_.find_duel_record(id);
  if (!row) return forbid("no such record");
  if (row->owner == name) return forbid("own record");
  const auto record = duel::decode(row->text);
  // keep_record() stores only text that decodes, so a failure here is the store's trouble and not
  // the client's: it throws instead of answering 400.
  if (!record) throw StoreError("stored duel record does not decode");
  // The owner's score is worked out again from the stored record: if that gives 7 and the request
  // says 8, nothing is kept.
  if (duel::score(*record) != owner_score) return refuse_record("recordScore is not the record's");

  // The names run owner then player, but the scores run player then owner. Swapping either pair
  // would still compile.
  const DuelResultRow result{0, id, row->owner, name, player_score, owner_score};
  switch (store_.record_duel_result(result, counter_value, kResultsKept)) {
    case DuelResultOutcome::accepted:
      return Reply::text(200, std::string(duel::kResultKept));
    case DuelResultOutcome::already_recorded:
      return Reply::text(403, std::string(duel::kResultExists));
    case DuelResultOutcome::stale_counter:
      return refuse_counter(store_, name);
    case DuelResultOutcome::not_bound:
      break;
  }
  return forbid("name not signed in");
}

Reply DuelEndpoints::list_results(std::string_view body) {
  const auto [name, since] = read_fields<2>(body, {fields::kName, fields::kSince});
  checked_name(name, fields::kName);
  const std::int64_t since_id =
      checked_number(since, fields::kSince, Sign::unsigned_only, 0, kInt64Max);
  std::string answer;
  for (const DuelResultRow& row : store_.list_duel_results(name, since_id, duel::kResultsMax)) {
    answer += duel::resultLine({row.id, row.player, row.player_score, row.owner_score});
  }
  // With no rows the answer is an empty body, still with 200.
  return Reply::text(200, std::move(answer));
}

}  // namespace quillmere::server
