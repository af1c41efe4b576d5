// The games-services layer (see games_services.h). Requests go through waiting routines of
// this component, so an answer that arrives after the object is gone is dropped by the
// runtime, and callbacks never outlive the object.
#include "services/games_services.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/object.h"
#include "engine/runtime.h"
#include "engine/storage.h"
#include "engine/web.h"
#include "services/leaderboard_answer.h"
#include "services/printable.h"
#include "services/recovery_code.h"
#include "shell/table_text.h"
#include "shell/text_ids.h"
#include "wire/duel_record.h"
#include "wire/forms.h"
#include "wire/messages.h"
#include "wire/paths.h"
#include "wire/player_name.h"
#include "wire/server_address.h"
#include "wire/url_encoding.h"

namespace services {

namespace {

#ifndef QUILLMERE_VERSION
// A build that defines no version still compiles and reports itself as "0".
#define QUILLMERE_VERSION "0"
#endif
// Stored with each question report when the player makes it, and part of what that report's
// signature covers.
constexpr const char* kGameVersion = QUILLMERE_VERSION;

// The overlay's status lines are rows of the UI text table, shown in the game language.
namespace tid = shell::text_id;
// setStatus clears the line for any negative row, so this value must stay below zero.
constexpr int32_t kNoStatus = -1;

// Limit handed to printable for error texts and answer bodies, so a long answer cannot flood the
// log.
constexpr size_t kLoggedBodyMax = 80;
// The server takes names of up to 32 letters of at most 4 bytes each; such a name is shown
// whole.
constexpr size_t kShownNameMax = 32 * 4;

// Builds the log line for an answer in one of two forms: without a connection there is no status
// or body worth showing, so the error text stands in for them. A refused sign-in would read
// "games: sign-in: status 403 ..." with the start of the body.
std::string answerLine(const std::string& what, const engine::WebResponse& answer) {
  if (!answer.connected) return "games: " + what + ": no answer (" + printable(answer.error, kLoggedBodyMax) + ")";
  return "games: " + what + ": status " + std::to_string(answer.status) + " " + printable(answer.body, kLoggedBodyMax);
}

}  // namespace

// Checks bytes against plain ASCII ranges, so the result does not depend on the locale and a
// letter outside ASCII fails. "Board1" passes; "top-10" fails at the hyphen, as do an empty id and
// one of 33 characters.
bool isBoardId(const std::string& board) {
  if (board.empty() || board.size() > 32) return false;
  for (char c : board) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!ok) return false;
  }
  return true;
}

// The lambdas read the fields when they are called, so what is exposed follows later sign-ins and
// sign-outs instead of freezing the values of construction time.
GamesServices::GamesServices() {
  expose("active", [this] { return active_; });
  expose("debugLogging", [this] { return debugLogging_; });
  expose("authenticated", [this] { return authenticated_; });
  expose("userName", [this] { return userName_; });
}

void GamesServices::activate() {
  active_ = true;
  debug("games: the game server is the active social platform");
}

// The switch is tested here, so callers pass their lines unconditionally. Failures the log must
// show in any case go to the runtime's log directly.
void GamesServices::debug(const std::string& line) {
  if (debugLogging_) runtime().log().write(line);
}

// Puts the callback off to a later turn of the main loop, so a caller whose request fails at once
// does not have its callback run inside its own call. An empty `done` is allowed.
void GamesServices::finishLater(Done done, bool success) {
  callLater(0.0, [done = std::move(done), success] {
    if (done) done(success);
  });
}

// Reads the setting anew for each request, so a changed address holds from the next one on. It
// logs the failure itself, which is why callers that get nothing back pass an empty reason to
// their own failure path.
std::optional<std::string> GamesServices::serverUrl(const char* purpose) {
  const std::string base = runtime().settings().getString("serverBase");
  if (base.empty()) {
    runtime().log().write(std::string("games: ") + purpose + " failed: no game server address in the settings");
    return std::nullopt;
  }
  return wire::serverRoot(base);
}

// With the key loaded, `then` runs inside this call; otherwise it waits in keyWaiters_ until
// keyLoaded. Callers must cope with both, so nothing after a withKey call may count on `then`
// having run or not.
void GamesServices::withKey(std::function<void(bool)> then) {
  if (key_) return then(true);
  keyWaiters_.push_back(std::move(then));
  // Several requests can wait on one load. A second load would read, or on the first start make,
  // the key file again for nothing.
  if (keyLoading_) return;
  keyLoading_ = true;
  // Filled on the writer thread, read by the completion on the main thread.
  struct Loaded {
    std::optional<SigningKey> key;
    std::string error, note;
  };
  // Shared by both lambdas, because this function has returned long before either of them needs
  // the result. The completion runs after the work, so the two threads do not touch it at the same
  // time.
  auto loaded = std::make_shared<Loaded>();
  runtime().files().perform(
      [loaded, file = runtime().dataDir() / kKeyFile] {
        auto key = SigningKey::loadOrCreate(file, loaded->error, &loaded->note);
        if (key) loaded->key.emplace(std::move(*key));
        return key.has_value();
      },
      [self = engine::Ref<GamesServices>(this), loaded](bool, int) {
        // The Ref is empty once the object is gone, and the loaded key is then simply discarded.
        if (GamesServices* layer = self.get()) layer->keyLoaded(std::move(loaded->key), loaded->error, loaded->note);
      });
}

void GamesServices::keyLoaded(std::optional<SigningKey> key, const std::string& error, const std::string& note) {
  // Cleared before the waiters run: after a failed load, a waiter that asks for the key again must
  // be able to start a new one.
  keyLoading_ = false;
  if (!note.empty()) runtime().log().write(note);
  // The key is set here and nowhere else, and is not reset afterwards. Code that has once seen
  // key_ filled, such as a report waiting for its counter, relies on this when it dereferences
  // key_ later.
  if (key) key_.emplace(std::move(*key));
  else runtime().log().write("games: no signing key: " + error);
  // A failed load is tried again by the next sign-in.
  for (auto& then : std::exchange(keyWaiters_, {})) then(key_.has_value());
}

// ---- sign-in

void GamesServices::failSignIn(const std::string& why, Done done) {
  // A failed attempt also ends an earlier successful sign-in: the account name and the
  // authenticated flag go together, so userName_ is empty whenever authenticated_ is false.
  authenticated_ = false;
  signInUnreached_ = false;
  userName_.clear();
  // An empty `why` means the cause is in the log already, from serverUrl or keyLoaded.
  if (!why.empty()) runtime().log().write("games: sign-in failed: " + why);
  finishLater(std::move(done), false);
}

void GamesServices::authenticate(const std::string& name, Done done) {
  // The number is taken before any check, so even a call that fails at once makes older attempts
  // stale. If attempt 1 awaits its answer when attempt 2 starts, the answer to 1 finds 1 != 2,
  // reports failure and leaves the state to attempt 2.
  const uint64_t attempt = ++signInAttempt_;
  nameTaken_ = false;
  offeredNames_.clear();
  if (!active_) return failSignIn("the games service is not the active social platform", std::move(done));
  if (name.empty()) return failSignIn("no player name yet", std::move(done));
  if (!runtime().online()) return failSignIn("no connection", std::move(done));
  auto base = serverUrl("sign-in");
  if (!base) return failSignIn("", std::move(done));
  // Until the server answers, authenticated_ and userName_ keep the values of the previous
  // sign-in. The base address and name are copied into the lambda because the key may arrive long
  // after this call returns.
  withKey([this, attempt, base = std::move(*base), name, done = std::move(done)](bool haveKey) mutable {
    // This test comes before the key test, since failSignIn would otherwise wipe the state that a
    // later attempt has set.
    if (attempt != signInAttempt_) {
      // Signed out, or signed in again, while the key was being read: nothing is sent.
      debug("games: sign-in dropped: a later sign-in or sign-out came first");
      return finishLater(std::move(done), false);
    }
    if (!haveKey) return failSignIn("", std::move(done));  // keyLoaded said why
    startRoutine(signInRoutine(attempt, std::move(base), name, std::move(done)));
  });
}

// Runs with the key loaded, which withKey has made sure of. The parameters are taken by value
// because they must live in the routine across the wait for the answer.
engine::Routine GamesServices::signInRoutine(uint64_t attempt, std::string base, std::string name, Done done) {
  const std::string url = base + std::string(wire::paths::kSignIn);
  const std::string& publicKey = key_->publicKeyHex();
  engine::FormFields form{{wire::fields::kName, name},
                          {wire::fields::kKey, publicKey},
                          {wire::fields::kSig, key_->signHex(wire::signinMessage(name, publicKey))}};
  debug("games: sign-in as " + name + ": POST " + url);
  const engine::WebResponse answer = co_await engine::fetch(engine::WebRequest::post(url, std::move(form)));
  debug(answerLine("sign-in", answer));
  // Compared again after the wait and before any member is written, so an outdated answer cannot
  // sign the player in or out.
  if (attempt != signInAttempt_) {
    // Signed out, or signed in again, while this answer was on its way.
    debug("games: sign-in answer dropped: a later sign-in or sign-out came first");
    if (done) done(false);
    co_return;
  }
  // The whole body must equal the expected answer for this very name; a status of 200 with any
  // other text counts as a refusal.
  const bool ok = answer.connected && answer.status == 200 && answer.body == wire::answers::signedIn(name);
  authenticated_ = ok;
  // A refusal still shows that the server is there. showLeaderboard uses this to tell an
  // unreachable server from a player who is not signed in.
  signInUnreached_ = !answer.connected;
  userName_ = ok ? name : std::string();
  const std::string taken = std::string(wire::kNameTakenAnswer) + ";";
  if (!ok && answer.connected && answer.status == 403 && answer.body.starts_with(taken)) {
    nameTaken_ = true;
    // The free names offered, each followed by ";"; only those the game itself would accept.
    std::string_view rest = std::string_view(answer.body).substr(taken.size());
    // With "Ann1;Ann2;" left, the first pass finds the separator at 4, takes "Ann1" and drops 5
    // characters, so the next starts at "Ann2;". A last piece without its ";" may be cut short and
    // is ignored. At most three names are kept, whatever the answer holds. The view points into
    // the answer's body, which outlives the loop.
    for (size_t end; (end = rest.find(';')) != std::string_view::npos; rest.remove_prefix(end + 1)) {
      const std::string offered(rest.substr(0, end));
      if (wire::isPlayerName(offered) && offeredNames_.size() < 3) offeredNames_.push_back(offered);
    }
  }
  // Both calls test authenticated_, and the recovery step compares userName_ as well, so they must
  // come after those members are set.
  if (ok) {
    registerRecovery(name);
    sendQueuedReports();
  }
  if (done) done(ok);
}

// ---- the account's recovery code

void GamesServices::withRecoveryCode(std::function<void(const std::string&)> then) {
  // Once the code is in memory, `then` runs inside this call, as withKey does with a loaded key.
  if (!recoveryCode_.empty()) return then(recoveryCode_);
  struct Loaded {
    std::optional<std::string> code;
    std::string error;
  };
  auto loaded = std::make_shared<Loaded>();
  runtime().files().perform(
      [loaded, file = runtime().dataDir() / kRecoveryFile] {
        loaded->code = loadOrCreateRecoveryCode(file, loaded->error);
        return loaded->code.has_value();
      },
      [self = engine::Ref<GamesServices>(this), loaded, then = std::move(then)](bool, int) {
        GamesServices* layer = self.get();
        if (!layer) return;
        // Two calls may each have started a load before either finished. The first code to arrive
        // is kept, so both callers are given the same one.
        if (loaded->code && layer->recoveryCode_.empty()) layer->recoveryCode_ = *loaded->code;
        if (!loaded->code) layer->runtime().log().write("games: no recovery code: " + loaded->error);
        // Passes the member and not the loaded value: if this load failed but another has filled
        // the code, the caller still gets it.
        then(layer->recoveryCode_);
      });
}

void GamesServices::registerRecovery(const std::string& name) {
  withRecoveryCode([this, name](const std::string& code) {
    // Reading the code takes time, and the player may have signed out or changed accounts since.
    // Without the name comparison, a recovery key could be sent for an account that is no longer
    // the current one.
    if (code.empty() || !key_ || !authenticated_ || userName_ != name) return;
    auto base = serverUrl("recovery key");
    auto rkey = recoveryKey(code);
    if (!base || !rkey) return;
    startRoutine(recoveryRoutine(std::move(*base), name, rkey->publicKeyHex()));
  });
}

// The answer goes to the debug log and changes no state. A failed attempt needs no retry here,
// because each successful sign-in sends the recovery key again.
engine::Routine GamesServices::recoveryRoutine(std::string base, std::string name, std::string recoveryKeyHex) {
  const std::string url = base + std::string(wire::paths::kRecovery);
  engine::FormFields form{
      {"name", name}, {"rkey", recoveryKeyHex}, {"sig", key_->signHex(wire::recoveryMessage(name, recoveryKeyHex))}};
  debug("games: recovery key for " + name + ": POST " + url);
  const engine::WebResponse answer = co_await engine::fetch(engine::WebRequest::post(url, std::move(form)));
  debug(answerLine("recovery key", answer));
}

void GamesServices::moveAccount(const std::string& name, const std::string& typedCode, MoveDone done) {
  // Captures `done` by reference and moves it out, so it may run once, and before `done` is moved
  // into the withKey lambda below.
  auto finish = [this, &done](MoveResult result) {
    callLater(0.0, [done = std::move(done), result] {
      if (done) done(result);
    });
  };
  // The typed input is judged before the connection, so an unreadable code or an impossible name
  // gives WrongCode even when the player is offline.
  const auto code = readRecoveryCode(typedCode);
  if (!code || !wire::isPlayerName(name)) return finish(MoveResult::WrongCode);
  if (!active_) return finish(MoveResult::Failed);
  if (!runtime().online()) return finish(MoveResult::NoConnection);
  auto base = serverUrl("account move");
  if (!base) return finish(MoveResult::NoConnection);
  withKey([this, base = std::move(*base), name, code = *code, done = std::move(done)](bool haveKey) mutable {
    if (!haveKey) {
      // withKey may have called this lambda directly from moveAccount, so the failure is put off
      // to keep the callback out of the caller's own call.
      return callLater(0.0, [done = std::move(done)] {
        if (done) done(MoveResult::Failed);
      });
    }
    startRoutine(moveRoutine(std::move(base), name, code, std::move(done)));
  });
}

engine::Routine GamesServices::moveRoutine(std::string base, std::string name, std::string code, MoveDone done) {
  const std::string url = base + std::string(wire::paths::kMove);
  auto rkey = recoveryKey(code);
  if (!rkey) {
    if (done) done(MoveResult::Failed);
    co_return;
  }
  // One message, signed twice: by this installation's key, which is to take over the name, and by
  // the key derived from the recovery code, which shows the right to move it. Both signatures must
  // cover the same text.
  const std::string message = wire::moveMessage(name, key_->publicKeyHex());
  engine::FormFields form{
      {"name", name}, {"key", key_->publicKeyHex()}, {"sig", key_->signHex(message)}, {"rsig", rkey->signHex(message)}};
  debug("games: account move of " + name + ": POST " + url);
  const engine::WebResponse answer = co_await engine::fetch(engine::WebRequest::post(url, std::move(form)));
  debug(answerLine("account move", answer));
  // Failed stands for whatever the cases below do not recognise. The 429 status is tested before
  // the bodies, so too many tries are reported as such whatever text comes with them.
  MoveResult result = MoveResult::Failed;
  if (!answer.connected) result = MoveResult::NoConnection;
  else if (answer.status == 200 && answer.body.starts_with("ok;")) result = MoveResult::Moved;
  else if (answer.status == 429) result = MoveResult::TooManyTries;
  else if (answer.body == "refused;wrong code") result = MoveResult::WrongCode;
  else if (answer.body == "refused;name not signed in" || answer.body == "refused;no recovery code")
    result = MoveResult::NoAccount;
  // Nothing is stored unless the server has agreed, so a mistyped code leaves this installation's
  // own recovery code as it was.
  if (result != MoveResult::Moved) {
    if (done) done(result);
    co_return;
  }
  // The typed code is this installation's code from now on; the name signs in here.
  struct Stored {
    bool ok = false;
    std::string error;
  };
  auto stored = std::make_shared<Stored>();
  runtime().files().perform(
      [stored, code, file = runtime().dataDir() / kRecoveryFile] {
        stored->ok = storeRecoveryCode(file, code, stored->error);
        return stored->ok;
      },
      [self = engine::Ref<GamesServices>(this), stored, code, done = std::move(done)](bool, int) {
        GamesServices* layer = self.get();
        if (!layer) return;
        // The code in memory changes only when the one on disk did, so the two stay the same. A
        // failed store is logged, yet the result is still Moved, because the server has already
        // made the move.
        if (stored->ok) layer->recoveryCode_ = code;
        else layer->runtime().log().write("games: the moved account's recovery code is not stored: " + stored->error);
        layer->runtime().log().write("games: account moved to this installation");
        if (done) done(MoveResult::Moved);
      });
}

void GamesServices::signOut() {
  // Makes a sign-in that still waits for its key or answer stale; without this its answer would
  // sign the player in again. Sign-out is local: no request goes to the server.
  ++signInAttempt_;
  authenticated_ = false;
  userName_.clear();
  debug("games: signed out");
}

// ---- score reports

bool GamesServices::canReport(const std::string& what) {
  // Returns false so that each check can log its reason and leave in one statement.
  auto fail = [&](const std::string& why) {
    runtime().log().write("games: " + what + " not reported: " + why);
    return false;
  };
  if (!active_ || !authenticated_) return fail("signed out");
  if (!key_) return fail("no signing key");  // never so once signed in: a sign-in needs the key
  return true;
}

// Checks run from the cheapest on, and the counter is taken last, in sendReport, so a report
// refused here uses up no number.
void GamesServices::reportScore(int64_t score, const std::string& board, Done done) {
  auto fail = [&](const std::string& why) {
    if (!why.empty()) runtime().log().write("games: score not reported: " + why);
    finishLater(std::move(done), false);
  };
  if (!canReport("score")) return fail("");
  if (!isBoardId(board)) return fail("the leaderboard id is not 1 to 32 letters and digits");
  if (score < 0) return fail("a negative score");
  auto base = serverUrl("score report");
  if (!base) return fail("");  // serverUrl says why
  // The name and the number's text are fixed now. The form and the signed message are built from
  // the same strings; a number formatted differently in one of them would spoil the signature.
  const std::string name = userName_, scoreText = std::to_string(score);
  // The form is a function and not a finished value, because the counter is unknown until the
  // writer thread has taken it, and a second try needs a new counter and so a new signature.
  Report report{*base + std::string(wire::paths::kScore), "score",
                [board, name, scoreText](const SigningKey& key, const std::string& counter) {
                  return engine::FormFields{
                      {wire::fields::kBoard, board},
                      {wire::fields::kName, name},
                      {wire::fields::kScore, scoreText},
                      {wire::fields::kCounter, counter},
                      {wire::fields::kSig, key.signHex(wire::scoreMessage(board, name, scoreText, counter))}};
                },
                [](const std::string& body) { return body == wire::answers::kScoreAccepted; }};
  // Zero and false mark the first try; reportRoutine passes the server's last counter and true
  // when it sends again.
  sendReport(std::move(report), 0, false, std::move(done));
}

void GamesServices::reportDuelRecord(const std::string& recordText, Done done) {
  // canReport logs its reason, but a missing connection is dropped without a line of its own.
  if (!canReport("duel record") || !runtime().online()) return finishLater(std::move(done), false);
  auto base = serverUrl("duel record");
  if (!base) return finishLater(std::move(done), false);
  const std::string name = userName_;
  Report report{*base + std::string(wire::paths::kDuelRecord), "duel record",
                [name, recordText](const SigningKey& key, const std::string& counter) {
                  return engine::FormFields{
                      {wire::fields::kName, name},
                      {wire::fields::kRecord, recordText},
                      {wire::fields::kCounter, counter},
                      {wire::fields::kSig, key.signHex(wire::duelRecordMessage(name, recordText, counter))}};
                },
                [](const std::string& body) { return wire::duel::readRecordKept(body).has_value(); }};
  sendReport(std::move(report), 0, false, std::move(done));
}

void GamesServices::reportDuelResult(int64_t recordId, int32_t score, int32_t recordScore, Done done) {
  if (!canReport("duel result") || !runtime().online()) return finishLater(std::move(done), false);
  auto base = serverUrl("duel result");
  if (!base) return finishLater(std::move(done), false);
  // All numbers become text once, so the fields sent and the message signed agree to the
  // character.
  const std::string name = userName_, id = std::to_string(recordId), mine = std::to_string(score),
                    theirs = std::to_string(recordScore);
  Report report{
      *base + std::string(wire::paths::kDuelResult), "duel result " + mine + "-" + theirs,
      [name, id, mine, theirs](const SigningKey& key, const std::string& counter) {
        return engine::FormFields{
            {wire::fields::kName, name},
            {wire::fields::kRecord, id},
            {wire::fields::kScore, mine},
            {wire::fields::kRecordScore, theirs},
            {wire::fields::kCounter, counter},
            {wire::fields::kSig, key.signHex(wire::duelResultMessage(name, id, mine, theirs, counter))}};
      },
      [](const std::string& body) { return body == wire::duel::kResultKept || body == wire::duel::kResultExists; }};
  sendReport(std::move(report), 0, false, std::move(done));
}

// The counter is taken on the file writer thread, after the counters taken before it, and is
// on disk before the report is signed with it. The report is the one asked now: it goes out
// under the name signed in now, even if the player signs out meanwhile.
void GamesServices::sendReport(Report report, uint64_t above, bool again, Done done) {
  struct Taken {
    std::optional<uint64_t> counter;
    std::string error;
    std::string note;
  };
  // Carries the counter and messages from the writer thread to the completion, as Loaded does for
  // the key.
  auto taken = std::make_shared<Taken>();
  runtime().files().perform(
      [taken, above, file = runtime().dataDir() / kCounterFile] {
        taken->counter = takeReportCounter(file, taken->error, above, &taken->note);
        return taken->counter.has_value();
      },
      [self = engine::Ref<GamesServices>(this), taken, report = std::move(report), again, done = std::move(done)](
          bool, int) mutable {
        GamesServices* layer = self.get();
        if (!layer) return;
        if (!taken->note.empty()) layer->runtime().log().write(taken->note);
        // Without a stored counter nothing is sent; the callback gets false and the log names the
        // report and the cause.
        if (!taken->counter) {
          layer->runtime().log().write("games: " + report.what + " not reported: " + taken->error);
          return layer->finishLater(std::move(done), false);
        }
        const std::string counterText = std::to_string(*taken->counter);
        // The form must be built before `report` is moved into the routine below. Dereferencing
        // key_ is sound because canReport has seen it filled and nothing empties it.
        engine::FormFields form = report.form(*layer->key_, counterText);
        layer->debug("games: " + report.what + " (report " + counterText + ")");
        layer->startRoutine(layer->reportRoutine(std::move(report), std::move(form), again, std::move(done)));
      });
}

engine::Routine GamesServices::reportRoutine(Report report, engine::FormFields form, bool again, Done done) {
  debug("games: " + report.what + ": POST " + report.url);
  const engine::WebResponse answer = co_await engine::fetch(engine::WebRequest::post(report.url, std::move(form)));
  debug(answerLine(report.what, answer));
  const bool ok = answer.connected && answer.status == 200 && report.accepted(answer.body);
  // A counter behind the server's (the counter file was lost, damaged or older than the
  // last report) is refused with the last one accepted; the report goes once more above it.
  // A last counter that leaves no room would lock the player out for good, so it is not
  // followed: the server counts one a report.
  const auto last = answer.status == 403 ? wire::answers::lastAcceptedCounter(answer.body) : std::nullopt;
  // Say this report carried 12 and the server had already accepted 57: the refusal names 57, and
  // the report goes out again with `above` at 57 and a fresh signature. `again` limits this to one
  // more try, so a server that keeps refusing cannot cause an endless loop. A hint equal to the
  // limit, 2^48, is not followed.
  if (!ok && last && !again && *last < kCounterHintLimit) {
    runtime().log().write("games: the report counter was behind the game server's (" + std::to_string(*last) +
                          "); the " + report.what + " is sent again above it");
    // `done` travels with the second try, and the routine ends here, so the callback hears the
    // final result and not this refusal.
    sendReport(std::move(report), *last, true, std::move(done));
    co_return;
  }
  if (done) done(ok);
}

// ---- the leaderboard overlay

void GamesServices::setStatus(int32_t row) {
  // A scene without a status line is accepted: the reference is then empty and nothing is written.
  if (auto* t = LeaderboardStatus.get()) t->text = row < 0 ? std::string() : shell::tableText(object(), row);
}

// Empties the texts but leaves the objects in place; references that point to nothing are skipped.
void GamesServices::clearRows() {
  for (auto& row : LeaderboardRows)
    if (auto* t = row.get()) t->text.clear();
  if (auto* t = LeaderboardOwn.get()) t->text.clear();
}

void GamesServices::showLeaderboard(const std::string& board) {
  engine::Object* root = LeaderboardOverlay.get();
  if (!root) {
    runtime().log().write("games: no leaderboard overlay to show");
    return;
  }
  // Each showing gets its own number, which leaderboardRoutine compares when its answer arrives.
  // It is raised before the checks, so a showing that ends with just a status line also
  // invalidates an older request.
  const uint64_t view = ++leaderboardView_;
  root->show();
  // Cleared at once, so the rows of the board shown before do not stand under this one's status
  // line.
  clearRows();
  // A player without a connection, or whose sign-in found no server, is told that rather than
  // that they are not signed in.
  if (!active_) return setStatus(tid::kNotSignedIn);
  // Tested before the sign-in state, because a player who is offline is usually not signed in
  // either and should read the actual cause.
  if (!runtime().online()) return setStatus(tid::kNoConnection);
  if (!authenticated_) return setStatus(signInUnreached_ ? tid::kServerUnreachable : tid::kNotSignedIn);
  if (!isBoardId(board)) {
    runtime().log().write("games: leaderboard not shown: the leaderboard id is not 1 to 32 letters and digits");
    return setStatus(tid::kLeaderboardUnavailable);
  }
  // Asked whenever the platform has a network: the answer (or its failure) says more than
  // what an earlier request found, and a server back up is found again.
  auto base = serverUrl("leaderboard");
  if (!base) return setStatus(tid::kServerUnreachable);
  setStatus(tid::kLoading);
  // The board id holds just letters and digits by now, but a name may contain characters such as
  // "&" or "=", which would break the query if they were not encoded.
  startRoutine(leaderboardRoutine(view, *base + std::string(wire::paths::kLeaderboard) + "?" + wire::fields::kBoard +
                                            "=" + wire::urlEncode(board) + "&" + wire::fields::kName + "=" +
                                            wire::urlEncode(userName_)));
}

engine::Routine GamesServices::leaderboardRoutine(uint64_t view, std::string url) {
  debug("games: leaderboard: GET " + url);
  // Ten rows and the player's own take a few hundred bytes; the answer is read in the frame it
  // arrives in, so a long one is refused rather than paid for there.
  const engine::WebResponse answer = co_await engine::fetch(engine::WebRequest::get(url, kLeaderboardMaxBytes));
  if (!answer.connected) debug(answerLine("leaderboard", answer));
  else
    debug("games: leaderboard: status " + std::to_string(answer.status) + ", " + std::to_string(answer.body.size()) +
          " bytes");
  // Stands before every change to the overlay. An answer to an older showing would otherwise
  // overwrite the status or rows of the board now on view.
  if (view != leaderboardView_) co_return;  // closed or shown again meanwhile
  if (!answer.connected) {
    setStatus(tid::kServerUnreachable);
    co_return;
  }
  // A status other than 200 is treated like a body that cannot be parsed: both give the unreadable
  // message, and the rows stay empty.
  const auto board = answer.status == 200 ? parseBoard(answer.body, kRows) : std::nullopt;
  if (!board) {
    setStatus(tid::kLeaderboardUnreadable);
    co_return;
  }

  // Replaces the loading line: with a hint when the board is empty, else with nothing.
  setStatus(board->top.empty() ? tid::kNoScoresYet : kNoStatus);
  // Goes by the texts the scene provides, not by the entries received, so a longer list cannot run
  // past them. Rows beyond the last entry keep the empty text set by clearRows.
  for (size_t i = 0; i < LeaderboardRows.size(); ++i) {
    engine::Text* t = LeaderboardRows[i].get();
    if (!t) continue;
    if (i < board->top.size()) {
      const Entry& e = board->top[i];
      // Rank 1, name Ann and score 500 give "1. Ann  500".
      t->text = std::to_string(e.rank) + ". " + printable(e.name, kShownNameMax) + "  " + std::to_string(e.score);
    }
  }
  if (engine::Text* t = LeaderboardOwn.get()) {
    // The player's own line is filled even when the top list is empty. Rank 14 with 320 points
    // ends in ": 14 (320)" after the label in the game language.
    t->text = board->own ? shell::tableText(object(), tid::kYourRank) + ": " + std::to_string(board->own->rank) + " (" +
                               std::to_string(board->own->score) + ")"
                         : shell::tableText(object(), tid::kNoOwnScore);
  }
}

void GamesServices::hideLeaderboard() {
  // Makes a request still on its way stale, so its answer does not write into a hidden overlay.
  ++leaderboardView_;
  if (engine::Object* root = LeaderboardOverlay.get()) root->hide();
}

// The return value lets a caller know whether there was an overlay to close, for example to decide
// if a key press has been used up.
bool GamesServices::hideLeaderboardIfShown() {
  engine::Object* root = LeaderboardOverlay.get();
  if (!root || !root->shown()) return false;
  hideLeaderboard();
  return true;
}

// ---- question reports

void GamesServices::reportQuestion(int32_t question, int32_t language, const std::string& reason,
                                   const std::string& text) {
  // The version is stored with the report, so one that is sent after an update still names the
  // version it was made in.
  QueuedReport report{question, language, reason, reportText(text), kGameVersion};
  // Checked before queueing, because an entry the server does not take would only occupy the queue
  // until it was refused.
  if (!isSendableReport(report)) {
    runtime().log().write("games: report not kept: not a report the game server takes");
    return;
  }
  auto note = std::make_shared<std::string>();
  // Reading, adding and writing back happen in one job. The other jobs on this file run on the
  // same writer thread, so no two of them interleave and no report is lost between a read and a
  // write.
  runtime().files().perform(
      [report, note, file = runtime().dataDir() / kReportQueueFile] {
        auto queue = readReportQueue(file);
        if (!queue) {
          // A damaged queue is set aside whole, never overwritten; a new one begins.
          std::string why;
          // Must come before the new queue is written, which goes to the same path.
          engine::setAside(file, why);
          *note = "games: the report queue was damaged and is set aside";
          queue.emplace();
        }
        queue->push_back(report);
        return writeReportQueue(file, *queue);
      },
      [self = engine::Ref<GamesServices>(this), note](bool stored, int) {
        GamesServices* layer = self.get();
        if (!layer) return;
        if (!note->empty()) layer->runtime().log().write(*note);
        layer->runtime().log().write(stored ? "games: report queued"
                                            : "games: report not kept: the queue cannot be written");
        // Called whether or not the report was stored, since older ones may be waiting. While
        // signed out or offline it returns at once, and the report stays on disk.
        layer->sendQueuedReports();
      });
}

void GamesServices::sendQueuedReports() {
  // One pass at a time: a second one would read the same file and send the same reports twice.
  if (sendingReports_ || !active_ || !authenticated_ || !key_ || !runtime().online()) return;
  auto base = serverUrl("reports");
  if (!base) return;
  // Set after the last early return above, since from here on each path of the living object
  // clears it again when the pass ends.
  sendingReports_ = true;
  auto queue = std::make_shared<std::vector<QueuedReport>>();
  runtime().files().perform(
      [queue, file = runtime().dataDir() / kReportQueueFile] {
        // An unreadable queue is left alone here and counts as empty; reportQuestion is where a
        // damaged file is set aside.
        if (auto read = readReportQueue(file)) *queue = std::move(*read);
        return true;
      },
      [self = engine::Ref<GamesServices>(this), queue, base = std::move(*base)](bool, int) {
        GamesServices* layer = self.get();
        if (!layer) return;
        // The player may have signed out during the read. The flag must be cleared here, or no
        // later pass could start.
        if (queue->empty() || !layer->authenticated_) {
          layer->sendingReports_ = false;
          return;
        }
        layer->startRoutine(layer->reportsRoutine(base, layer->userName_, std::move(*queue)));
      });
}

// Takes the queue by value, so the loop's references stay valid across each wait. Reports go out
// one after another, which keeps the settled ones a run at the front of the queue.
engine::Routine GamesServices::reportsRoutine(std::string base, std::string name, std::vector<QueuedReport> queue) {
  const std::string url = base + std::string(wire::paths::kReport);
  size_t settled = 0;  // sent and taken, or refused for good
  for (const QueuedReport& r : queue) {
    const std::string question = std::to_string(r.question), language = std::to_string(r.language);
    engine::FormFields form{
        {"name", name},
        {"question", question},
        {"language", language},
        {"reason", r.reason},
        {"text", r.text},
        {"version", r.version},
        {"sig", key_->signHex(wire::reportMessage(name, question, language, r.reason, r.text, r.version))}};
    debug("games: report on question " + question + ": POST " + url);
    const engine::WebResponse answer = co_await engine::fetch(engine::WebRequest::post(url, std::move(form)));
    debug(answerLine("report", answer));
    const bool taken = answer.connected && answer.status == 200 && answer.body == "ok;";
    // 400 and 403 will not change by asking again; no answer, a flood refusal or a storage
    // failure may.
    const bool refused = answer.connected && (answer.status == 400 || answer.status == 403);
    // Stops at the first report that may succeed later, and the ones behind it wait too. With A
    // taken, B refused for good and C unanswered, `settled` is 2 and C stays first in line.
    if (!taken && !refused) break;
    if (refused) runtime().log().write("games: report refused: " + printable(answer.body, kLoggedBodyMax));
    ++settled;
  }
  // The settled reports leave the queue; reports made meanwhile stand after them and stay.
  auto sent =
      std::make_shared<std::vector<QueuedReport>>(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(settled));
  const bool all = settled == queue.size();
  runtime().files().perform(
      [sent, file = runtime().dataDir() / kReportQueueFile] {
        auto now = readReportQueue(file);
        if (!now) return false;
        // The file is read again, as it may have grown during the sending: with A and B settled, a
        // file of A, B, C, D becomes C, D. Entries are compared and not just counted, so if the
        // queue was replaced meanwhile, reports that were not sent are not removed.
        size_t same = 0;
        while (same < sent->size() && same < now->size() && (*now)[same] == (*sent)[same]) ++same;
        now->erase(now->begin(), now->begin() + static_cast<std::ptrdiff_t>(same));
        return writeReportQueue(file, *now);
      },
      [self = engine::Ref<GamesServices>(this), all, settled](bool rewritten, int) {
        GamesServices* layer = self.get();
        if (!layer) return;
        // Must be cleared before sendQueuedReports below, which returns at once while the flag is
        // set.
        layer->sendingReports_ = false;
        if (settled > 0) layer->runtime().log().write("games: " + std::to_string(settled) + " report(s) sent");
        // Needs both conditions. After a stop, an immediate new pass would meet the same trouble,
        // and if the file was not rewritten it would send the settled reports again and again. The
        // chain ends when a pass finds the queue empty.
        if (all && rewritten) layer->sendQueuedReports();  // reports made while these were on their way
      });
}

}  // namespace services
