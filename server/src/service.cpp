// GameService: see service.h. Handlers parse their form, check every field and only
// then touch the store.
#include "service.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <limits>
#include <random>

#include "form.h"
#include "form_checks.h"
#include "log.h"
#include "name_fold.h"
#include "signatures.h"
#include "text.h"
#include "wire/forms.h"
#include "wire/messages.h"
#include "wire/paths.h"
#include "wire/player_name.h"
#include "wire/utf8.h"

namespace quillmere::server {

namespace fields = wire::fields;
namespace leaderboard = wire::leaderboard;

namespace {

// Maps request paths to handlers that check form fields, call the store and build a Reply.
// handle() answers in place, while answer_later() takes a room registration whose answer comes
// through a callback; both read the form with read_room() and word the answer with registered().
// needs_database() and answers_later() look at a request beforehand and change nothing. Bad input
// travels as a thrown Refusal and a failed store as a StoreError, and both become replies in
// handle() or answer_later(). Handlers of signed requests verify the signature before they write.
constexpr std::size_t kAnswerMax = 64;
constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::size_t kLeaderboardSize = 10;

// Compares only the media type, without regard to case: "Application/X-WWW-Form-Urlencoded ;
// charset=utf-8" is cut at the semicolon, loses its trailing space and matches. Without a
// semicolon, find() gives npos and substr() keeps the whole text. Leading blanks are not removed,
// so they make the length differ and the type is refused.
bool is_form_content_type(std::string_view type) {
  constexpr std::string_view form_type = "application/x-www-form-urlencoded";
  const std::size_t semicolon = type.find(';');
  std::string_view base = type.substr(0, semicolon);
  while (!base.empty() && (base.back() == ' ' || base.back() == '\t')) base.remove_suffix(1);
  if (base.size() != form_type.size()) return false;
  for (std::size_t i = 0; i < base.size(); ++i) {
    char ch = base[i];
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    if (ch != form_type[i]) return false;
  }
  return true;
}

}  // namespace

std::int64_t GameService::system_seconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// ---- Routing ----

namespace {

// A path answered by a handler of `Owner` that takes the request's form body.
template <typename Owner>
struct FormRoute {
  std::string_view path;
  Reply (Owner::*handler)(std::string_view);
};

// The answer to a request whose store failed.
Reply storage_failure(const StoreError& error) {
  // The caller caught a plain StoreError, so the kind has to be found at run time. Only an
  // unreachable store gets 503 with Retry-After; other failures get 500. The detail in what() goes
  // to the log, and the client sees a fixed text.
  if (dynamic_cast<const StoreUnavailable*>(&error)) {
    // Nothing was acknowledged; the client may ask again once the database is back.
    log_notice(std::string("storage unavailable: ") + error.what());
    Reply reply = Reply::text(503, "storage unavailable");
    reply.headers.emplace_back("Retry-After", "1");
    return reply;
  }
  log_notice(std::string("storage error: ") + error.what());
  return Reply::text(500, "storage error");
}

}  // namespace

// Form paths are matched before the method is looked at, so a GET of a form path is answered 405
// with "Allow: POST", while a POST to a path in neither table is answered 405 with "Allow: GET,
// HEAD". Exceptions other than Refusal and StoreError pass through to the caller.
Reply GameService::handle(const Request& request) {
  static constexpr FormRoute<GameService> kFormRoutes[] = {
      {wire::paths::kPlayerList, &GameService::list_players},
      {wire::paths::kRegisterRoom, &GameService::register_room},
      {wire::paths::kQueryRoom, &GameService::query_room},
      {wire::paths::kQueryAccount, &GameService::query_account},
      {wire::paths::kSaveAccount, &GameService::save_account},
      {wire::paths::kCreateAccount, &GameService::create_account},
      {wire::paths::kSignIn, &GameService::sign_in},
      {wire::paths::kScore, &GameService::report_score},
      {wire::paths::kRecovery, &GameService::set_recovery},
      {wire::paths::kMove, &GameService::move_account},
      {wire::paths::kReport, &GameService::report_question},
  };
  static constexpr FormRoute<DuelEndpoints> kDuelRoutes[] = {
      {wire::paths::kDuelRecord, &DuelEndpoints::keep_record},
      {wire::paths::kDuelOpponent, &DuelEndpoints::find_opponent},
      {wire::paths::kDuelResult, &DuelEndpoints::keep_result},
      {wire::paths::kDuelResults, &DuelEndpoints::list_results},
  };
  // A form route's request: a POST of a form, else refused before its handler runs.
  const auto form_refusal = [&request]() -> std::optional<Reply> {
    if (request.method != "POST") {
      Reply reply = Reply::text(405, "method not allowed");
      reply.headers.emplace_back("Allow", "POST");
      return reply;
    }
    if (!is_form_content_type(request.content_type)) {
      return refuse("content type must be application/x-www-form-urlencoded");
    }
    return std::nullopt;
  };
  const bool reads = request.method == "GET" || request.method == "HEAD";
  try {
    for (const auto& route : kFormRoutes) {
      if (request.path != route.path) continue;
      if (auto refusal = form_refusal()) return std::move(*refusal);
      return (this->*route.handler)(request.body);
    }
    // A second table is needed because a pointer to member carries its class in its type: these
    // handlers run on duels_, the ones above on this object.
    for (const auto& route : kDuelRoutes) {
      if (request.path != route.path) continue;
      if (auto refusal = form_refusal()) return std::move(*refusal);
      return (duels_.*route.handler)(request.body);
    }
    if (!reads) {
      Reply reply = Reply::text(405, "method not allowed");
      reply.headers.emplace_back("Allow", "GET, HEAD");
      return reply;
    }
    if (request.path == wire::paths::kLeaderboard) return read_leaderboard(request.query);
    // What no route claims is left to the files. Paths are compared exactly and still
    // percent-encoded, so an encoded spelling of a route also ends here.
    return files_.serve(request);
  } catch (const Refusal& refusal) {
    return refuse(refusal.reason);
  } catch (const StoreError& error) {
    return storage_failure(error);
  }
}

// Tells beforehand whether answering may wait on the database, without running the handler. It
// repeats part of the routing in handle(), so a route added there has to be considered here too.
bool GameService::needs_database(const Request& request) {
  static constexpr std::string_view kWritingPaths[] = {
      wire::paths::kRegisterRoom, wire::paths::kSaveAccount, wire::paths::kCreateAccount,
      wire::paths::kSignIn,       wire::paths::kScore,       wire::paths::kDuelRecord,
      wire::paths::kDuelResult,
  };
  if (request.method == "POST") {
    // A change waits for its commit, whatever the store.
    for (const std::string_view path : kWritingPaths) {
      if (request.path == path) return true;
    }
    // Reads of a local file are answered where they arrive: the hop to the pool would cost
    // more than the read.
    if (!store_.reads_may_stall()) return false;
    // Past this point only the player list is left. With a store whose reads may stall, a POST to
    // another path counts as needing the database, even when no route matches it.
    if (request.path != wire::paths::kPlayerList) return true;
    // The kept list answers without the database until it is due to be read again. A
    // form that does not parse is refused without the database.
    std::string error;
    const auto form = parse_form(request.body, error);
    if (!form) return false;
    const auto online = pick_fields(*form, {fields::kOnlineDurumu}, error);
    if (!online) return false;
    const auto state = parse_decimal((*online)[0], Sign::minus_allowed, kInt32Min, kInt32Max);
    // A state that is not a 32-bit number gives false, because list_players() will refuse it
    // without a read. The range passed to parse_decimal() is what makes the narrowing cast
    // lossless. A valid state needs the database only when its kept list is no longer fresh.
    return state && !player_lists_.is_fresh(static_cast<std::int32_t>(*state));
  }
  return store_.reads_may_stall() && request.path == wire::paths::kLeaderboard;
}

// True only for a request that answer_later() can take, since that method checks neither the
// method nor the content type itself. A registration with a wrong content type gives false here
// and gets its refusal from handle().
bool GameService::answers_later(const Request& request) const {
  return store_.creates_rooms_later() && request.method == "POST" &&
         request.path == wire::paths::kRegisterRoom && is_form_content_type(request.content_type);
}

// Gives its reply through `answer` instead of returning it. A form that fails its checks is
// answered at once, before the store is involved; otherwise the reply waits for the store's
// callback.
void GameService::answer_later(const Request& request, const Answer& answer) {
  Room room;
  try {
    room = read_room(request.body);
  } catch (const Refusal& refusal) {
    answer(refuse(refusal.reason));
    return;
  }
  try {
    // The callback may run after this method has returned, so it holds its own copies of the room
    // and of `answer`, and nothing of the request, whose members are only views. It also holds
    // `this`, so the service must outlive every registration still waiting.
    store_.create_room_later(room, [this, room, answer](const RoomInsertion& insertion,
                                                        const std::exception_ptr& failure) {
      if (!failure) {
        answer(registered(room, insertion));
        return;
      }
      // An exception_ptr can only be examined by rethrowing it. The handlers below sort the
      // failure by type, so a StoreError gets the same reply as it would from handle(), and the
      // last one catches what does not derive from std::exception.
      try {
        std::rethrow_exception(failure);
      } catch (const StoreError& error) {
        answer(storage_failure(error));
      } catch (const std::exception& error) {
        log_notice(std::string("internal error: ") + error.what());
        answer(Reply::text(500, "internal error"));
      } catch (...) {
        log_notice("internal error in a registration");
        answer(Reply::text(500, "internal error"));
      }
    });
  } catch (const StoreError& error) {
    answer(storage_failure(error));  // the store is closing: nothing was queued
  }
}

// ---- Online duel ----

Reply GameService::list_players(std::string_view body) {
  const auto [online] = read_fields<1>(body, {fields::kOnlineDurumu});
  Reply reply;
  // The reply shares the kept text instead of copying it, and body_view() prefers shared_body over
  // the empty body.
  reply.shared_body =
      player_lists_.answer(checked_int32(online, fields::kOnlineDurumu, Sign::minus_allowed));
  return reply;
}

Reply GameService::register_room(std::string_view body) {
  const Room room = read_room(body);
  return registered(room, store_.create_room(room));
}

// The indices below follow the order of the field names in this call, so a name added or moved
// there shifts them. The checks run in that order too, and the first one that throws decides which
// fault the client is told about.
Room GameService::read_room(std::string_view body) {
  const auto values =
      read_fields<9>(body, {fields::kOdaAdi, fields::kKarakterAdi, fields::kOnlineDurumu,
                            fields::kMactaDurum, fields::kRakipAd, fields::kCevap,
                            fields::kToplamDogru, fields::kRasgeleSoruPaket, fields::kStartTime});
  Room room;
  room.name = checked_name(values[0], fields::kOdaAdi);
  room.character = checked_name(values[1], fields::kKarakterAdi);
  // States and the start time are the client's 32-bit integers; negative values are
  // representable there. A count of correct answers is not negative.
  room.online = checked_int32(values[2], fields::kOnlineDurumu, Sign::minus_allowed);
  room.in_match = checked_int32(values[3], fields::kMactaDurum, Sign::minus_allowed);
  room.opponent = checked_text(values[4], fields::kRakipAd, 0, kNameMax);
  room.answer = checked_text(values[5], fields::kCevap, 0, kAnswerMax);
  room.correct = checked_int32(values[6], fields::kToplamDogru, Sign::unsigned_only);
  if (!is_question_packet(values[7])) {
    throw Refusal{
        "bad RasgeleSoruPaket: must be 20 question numbers 1..250, then 0..3, then 1,"
        " separated by '-'"};
  }
  room.packet = values[7];
  room.start_time = checked_int32(values[8], fields::kStartTime, Sign::minus_allowed);

  return room;
}

// Told once the room's commit is done: from then on the room is listed.
Reply GameService::registered(const Room& room, const RoomInsertion& insertion) {
  if (insertion.outcome == Insertion::created) player_lists_.add(room.online, room.name);
  return Reply::text(200,
                     std::string(insertion.outcome == Insertion::created ? wire::answers::kCreated
                                                                         : wire::answers::kExists) +
                         std::to_string(insertion.id) + ";");
}

Reply GameService::query_room(std::string_view body) {
  const auto [name] = read_fields<1>(body, {fields::kOdaAdi});
  const auto room = store_.find_room(checked_name(name, fields::kOdaAdi));
  // An unknown room is not an error: the client gets status 200 and tells it by the empty body.
  if (!room) return Reply::text(200, "");
  std::string row;
  // Clients read the fields by position. Nine values each end in ';', even when empty, so a room
  // without an opponent still keeps its later fields in place. The id comes tenth and last,
  // without a ';' after it.
  for (const std::string& piece :
       {room->name, room->character, std::to_string(room->online), std::to_string(room->in_match),
        room->opponent, room->answer, std::to_string(room->correct), room->packet,
        std::to_string(room->start_time)}) {
    row.append(piece).push_back(';');
  }
  row.append(std::to_string(room->id));
  return Reply::text(200, std::move(row));
}

// ---- Test accounts ----

namespace {

// Gives, for example, "saved;Ann;120;" for the word "saved" and an account Ann with score 120.
// query_account() sends the same fields without the word in front.
std::string account_answer(std::string_view word, const Account& account) {
  return std::string(word) + ";" + account.name + ";" + std::to_string(account.score) + ";";
}

}  // namespace

Reply GameService::query_account(std::string_view body) {
  const auto [name] = read_fields<1>(body, {fields::kOdaAdi});
  const auto account = store_.find_account(checked_name(name, fields::kOdaAdi));
  if (!account) return Reply::text(200, "");
  return Reply::text(200, account->name + ";" + std::to_string(account->score) + ";");
}

Reply GameService::save_account(std::string_view body) {
  const auto [name, score] = read_fields<2>(body, {fields::kKullaniciAdi, fields::kSkor});
  // Values in braces are evaluated from left to right, so a bad name is reported before a bad
  // score.
  const Account account{checked_name(name, fields::kKullaniciAdi),
                        checked_number(score, fields::kSkor, Sign::unsigned_only, 0, kInt64Max)};
  store_.save_account(account);
  return Reply::text(200, account_answer("saved", account));
}

Reply GameService::create_account(std::string_view body) {
  const auto [name, score] = read_fields<2>(body, {fields::kKullaniciAdi, fields::kSkor});
  const Account account{checked_name(name, fields::kKullaniciAdi),
                        checked_number(score, fields::kSkor, Sign::unsigned_only, 0, kInt64Max)};
  // The answer is built from the account the store hands back, not from the one sent, so the name
  // and score in it are the store's word whether the outcome is "created" or "exists".
  const AccountInsertion insertion = store_.create_account(account);
  return Reply::text(200,
                     account_answer(insertion.outcome == Insertion::created ? "created" : "exists",
                                    insertion.account));
}

// ---- Games-services ----

namespace {

// The name as it is stored and answered: composed (NFC), with its folded form.
struct NameForms {
  std::string composed;
  std::string folded;
};

NameForms name_forms(const std::string& name) {
  auto composed = composed_name(name);
  // Folding starts from the composed name, not from the raw input, so that an accented letter sent
  // as one code point or as a letter plus a combining mark ends in the same folded form.
  auto folded = composed ? folded_name(*composed) : std::nullopt;
  if (!composed || !folded) throw Refusal{"bad name: must be UTF-8"};
  return {std::move(*composed), std::move(*folded)};
}

// `name` cut to at most `max` characters, with no space left at its end.
std::string cut_name(std::string_view name, std::size_t max) {
  std::string out;
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < name.size() && count < max; ++count) {
    const std::size_t start = pos;
    // decodeUtf8() moves `pos` past one whole character, so the limit counts characters rather
    // than bytes and a multi-byte character is never split. Malformed input ends the copy, keeping
    // what came before it.
    if (!wire::decodeUtf8(name, pos)) break;
    out.append(name.substr(start, pos - start));
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

constexpr std::size_t kOfferedNames = 3;

}  // namespace

// Offers up to kOfferedNames names made of the taken one and a number, in at most 24 tries. The
// names are not reserved: one may be bound by somebody else before the player picks it, and
// bind_key() then decides again.
std::vector<std::string> GameService::free_names_like(const std::string& name) {
  std::vector<std::string> offered;
  // One generator per thread, because drawing a number changes its state and concurrent handlers
  // must not share that without a lock.
  thread_local std::mt19937 random{std::random_device{}()};
  // Short numbers first, longer ones when those are taken; a few tries of each length.
  for (int digits = 1; digits <= 4 && offered.size() < kOfferedNames; ++digits) {
    int low = 1;
    // Gives the smallest number of this length: for three digits low goes 1, 10, 100, and the
    // range becomes 100 to 999.
    for (int d = 1; d < digits; ++d) low *= 10;
    std::uniform_int_distribution<int> number(low, low * 10 - 1);
    for (int attempt = 0; attempt < 6 && offered.size() < kOfferedNames; ++attempt) {
      const std::string suffix = std::to_string(number(random));
      // The name is shortened by the length of the number so that both fit together: with a limit
      // of 16 and the suffix "42", at most 14 characters of the name stay. cut_name() also drops a
      // space left at the cut, so "Ann Lee" cut to four characters gives "Ann42", not "Ann 42".
      std::string candidate = cut_name(name, wire::kPlayerNameMax - suffix.size()) + suffix;
      if (!wire::isPlayerName(candidate)) continue;
      const auto folded = folded_name(candidate);
      if (!folded) continue;
      bool repeated = false;
      for (const std::string& earlier : offered)
        repeated = repeated || folded_name(earlier) == folded;
      // Offers are compared in folded form, as the store's lookup does, so two that differ only in
      // spelling are not both made. The local test comes first and saves a query for a repeat.
      if (repeated || store_.find_name_by_folded(*folded)) continue;
      offered.push_back(std::move(candidate));
    }
  }
  return offered;
}

// The signature is checked against the key in the request itself, which proves that the sender
// holds that key; whether the key owns the name is settled afterwards. The message is built from
// the name as sent, since those are the characters the client signed, while lookups and the answer
// use the composed form.
Reply GameService::sign_in(std::string_view body) {
  const auto [name, key, signature] =
      read_fields<3>(body, {fields::kName, fields::kKey, fields::kSig});
  checked_name(name, fields::kName);
  check_hex(key, fields::kKey, 32);
  check_hex(signature, fields::kSig, 64);
  if (!verify_signature(wire::signinMessage(name, key), signature, key)) {
    return forbid("bad signature");
  }
  const NameForms forms = name_forms(name);
  // A name bound before the name rules keeps signing in with its own key.
  const auto bound = store_.find_key(forms.composed);
  // A name already bound to this key skips both the name rules and the write. Otherwise the rules
  // apply before anything is bound.
  if (!bound || *bound != key) {
    if (!wire::isPlayerName(forms.composed)) {
      throw Refusal{
          "bad name: must be 3 to 16 letters, digits, spaces, '_' or '-', with no space at"
          " either end or two in a row"};
    }
    // The earlier find_key() settles nothing: another player may bind the name between the two
    // calls, so the outcome of bind_key() is what counts.
    if (store_.bind_key(forms.composed, forms.folded, key) == Binding::other_key) {
      std::string answer(wire::kNameTakenAnswer);
      answer.push_back(';');
      for (const std::string& offered : free_names_like(forms.composed))
        answer.append(offered).push_back(';');
      return Reply::text(403, std::move(answer));
    }
  }
  return Reply::text(200, wire::answers::signedIn(forms.composed));
}

Reply GameService::set_recovery(std::string_view body) {
  const auto [name, recovery_key, signature] = read_fields<3>(body, {"name", "rkey", "sig"});
  checked_name(name, "name");
  check_hex(recovery_key, "rkey", 32);
  check_hex(signature, "sig", 64);
  const auto key = store_.find_key(name);
  if (!key) return forbid("name not signed in");
  // Verified with the key bound to the name, not with the recovery key being sent: only the holder
  // of the present key may set a recovery key.
  if (!verify_signature(wire::recoveryMessage(name, recovery_key), signature, *key)) {
    return forbid("bad signature");
  }
  // The name was found a moment ago, but the store has the last word, and its false must not be
  // answered as "ok;".
  if (!store_.set_recovery_key(name, recovery_key)) return forbid("name not signed in");
  return Reply::text(200, "ok;");
}

Reply GameService::report_question(std::string_view body) {
  const auto [name, question, language, reason, text, version, signature] =
      read_fields<7>(body, {"name", "question", "language", "reason", "text", "version", "sig"});
  checked_name(name, "name");
  Report report;
  report.question =
      static_cast<std::int32_t>(checked_number(question, "question", Sign::unsigned_only, 1, 250));
  report.language =
      static_cast<std::int32_t>(checked_number(language, "language", Sign::unsigned_only, 0, 3));
  if (std::find(std::begin(wire::kReportReasons), std::end(wire::kReportReasons), reason) ==
      std::end(wire::kReportReasons)) {
    throw Refusal{"bad reason: must be wrong, spelling, translation or other"};
  }
  checked_text(text, "text", 0, wire::kReportTextMax);
  checked_text(version, "version", 1, 32);
  check_hex(signature, "sig", 64);
  const auto key = store_.find_key(name);
  if (!key) return forbid("name not signed in");
  // The message is rebuilt from the strings as received, not from the parsed numbers, because
  // writing a number out again could change its characters and break the signature.
  if (!verify_signature(wire::reportMessage(name, question, language, reason, text, version),
                        signature, *key)) {
    return forbid("bad signature");
  }
  // One reading of the clock serves both the window and the stored time, so the two cannot
  // disagree.
  const std::int64_t now = clock_();
  // Counted by key, not by name, and only after the signature has been verified. With
  // kReportsPerWindow reports already in the window, the next one is refused.
  if (store_.count_reports_since(*key, now - kReportWindowSeconds) >= kReportsPerWindow) {
    Reply reply = Reply::text(429, "refused;too many reports");
    reply.headers.emplace_back("Retry-After", std::to_string(kReportWindowSeconds));
    return reply;
  }
  report.key = *key;
  report.name = name;
  report.reason = reason;
  report.text = text;
  report.version = version;
  report.at = now;
  // A report sent again (its answer was lost on the way) is taken as it was the first time.
  store_.record_report(report);
  return Reply::text(200, "ok;");
}

// Takes two signatures over the same message: one by the new key, one by the recovery key stored
// for the name. Both cover the name as typed, while every store call after the lookup uses the
// stored name, so tries under different spellings count together.
Reply GameService::move_account(std::string_view body) {
  const auto [typed_name, key, signature, recovery_signature] =
      read_fields<4>(body, {"name", "key", "sig", "rsig"});
  checked_name(typed_name, "name");
  check_hex(key, "key", 32);
  check_hex(signature, "sig", 64);
  check_hex(recovery_signature, "rsig", 64);
  // The new key proves that the asker holds it.
  if (!verify_signature(wire::moveMessage(typed_name, key), signature, key)) {
    return forbid("bad signature");
  }
  // The name as the player types it on the new device, in any case or form.
  const auto name = store_.find_name_by_folded(name_forms(typed_name).folded);
  if (!name) return forbid("name not signed in");
  const std::int64_t now = clock_();
  // Checked before the recovery signature, so once the limit is reached even the right code is
  // refused until older failures leave the window.
  if (store_.count_failed_moves(*name, now - kMoveWindowSeconds) >= kMoveTriesPerWindow) {
    Reply reply = Reply::text(429, "refused;too many tries");
    reply.headers.emplace_back("Retry-After", std::to_string(kMoveWindowSeconds));
    return reply;
  }
  const auto recovery_key = store_.find_recovery_key(*name);
  if (!recovery_key) return forbid("no recovery code");
  if (!verify_signature(wire::moveMessage(typed_name, key), recovery_signature, *recovery_key)) {
    // Only a wrong code is recorded as a failed try; the refusals above leave the count alone. The
    // last argument is the start of the window, before which failures no longer matter to the
    // check above.
    store_.record_failed_move(*name, now, now - kMoveWindowSeconds);
    return forbid("wrong code");
  }
  if (!store_.move_key(*name, key)) return forbid("name not signed in");
  log_line("account moved to a new key: " + *name);
  // Returns the stored spelling, so a player who typed "ANN" for the account "Ann" gets "ok;Ann;"
  // and the new device learns the exact name.
  return Reply::text(200, "ok;" + *name + ";");
}

Reply GameService::report_score(std::string_view body) {
  const auto [board, name, score, counter, signature] = read_fields<5>(
      body, {fields::kBoard, fields::kName, fields::kScore, fields::kCounter, fields::kSig});
  if (!is_board_name(board)) throw Refusal{"bad board: must be 1 to 32 of [A-Za-z0-9]"};
  checked_name(name, fields::kName);
  const std::int64_t score_value =
      checked_number(score, fields::kScore, Sign::unsigned_only, 0, kInt64Max);
  const std::uint64_t counter_value = checked_counter(counter, fields::kCounter);
  check_hex(signature, fields::kSig, 64);

  // A name's key never changes once bound, so it may be read before the report is stored.
  const auto key = store_.find_key(name);
  if (!key) return forbid("name not signed in");
  if (!verify_signature(wire::scoreMessage(board, name, score, counter), signature, *key)) {
    return forbid("bad signature");
  }
  // The store compares the counter as part of recording the score, so there is no separate check
  // here that another report could overtake. The not_bound case leaves the switch for the refusal
  // at the end.
  switch (store_.record_score(board, name, score_value, counter_value)) {
    case ScoreOutcome::accepted:
      return Reply::text(200, std::string(wire::answers::kScoreAccepted));
    case ScoreOutcome::stale_counter:
      // The last accepted counter goes with the refusal: it is the name's own (the report
      // was signed with its key), and a player whose counter was lost goes on above it.
      if (const auto last = store_.find_counter(name)) {
        return Reply::text(403, wire::answers::staleCounter(*last));
      }
      return forbid("counter not above the last accepted report");
    case ScoreOutcome::not_bound:
      break;
  }
  return forbid("name not signed in");
}

Reply GameService::read_leaderboard(std::string_view query) {
  std::string error;
  const auto form = parse_form(query, error);
  if (!form) return refuse(error);
  const auto board = pick_fields(*form, {fields::kBoard}, error);
  if (!board) return refuse(error);
  if (!is_board_name((*board)[0])) return refuse("bad board: must be 1 to 32 of [A-Za-z0-9]");
  // The name is optional: without it, "own" is null.
  std::string name;
  std::size_t name_count = 0;
  // Occurrences are counted instead of just taking the value, because with two names the later one
  // would silently win.
  for (const FormField& field : *form) {
    if (field.name == fields::kName) {
      name = field.value;
      ++name_count;
    }
  }
  if (name_count > 1) return refuse("repeated field name");
  if (name_count == 1) checked_name(name, fields::kName);

  // Without a name in the query an empty one is passed here, and name_count below keeps "own" null
  // whatever the store returns for it.
  const Leaderboard board_view = store_.read_leaderboard((*board)[0], name, kLeaderboardSize);
  nlohmann::json top = nlohmann::json::array();
  for (const LeaderboardEntry& entry : board_view.top) {
    // nlohmann::json turns a braced list of pairs that each start with a string into an object, so
    // every entry becomes one object in the array.
    top.push_back({{leaderboard::kRank, entry.rank},
                   {leaderboard::kName, entry.name},
                   {leaderboard::kScore, entry.score}});
  }
  // "own" is set to null from the start, so the key is present in every answer and is only
  // replaced when the store found the player.
  nlohmann::json document = {{leaderboard::kBoard, (*board)[0]},
                             {leaderboard::kTop, std::move(top)},
                             {leaderboard::kOwn, nullptr}};
  if (name_count == 1 && board_view.own) {
    document[leaderboard::kOwn] = {{leaderboard::kRank, board_view.own->rank},
                                   {leaderboard::kScore, board_view.own->score}};
  }
  Reply reply;
  reply.content_type = std::string(kJsonType);
  reply.body = document.dump();
  return reply;
}

}  // namespace quillmere::server
