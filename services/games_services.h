// The games-services layer: the game's own sign-in and leaderboard service on the game
// server, reached over plain HTTP through the runtime's web requests. It lives on the
// persistent object beside the sign-in component `Basit`, which is its only caller.
//
// Nothing secret crosses the wire: the layer signs with a key pair of its own (see
// signing_key.h) whose private half stays in the data folder. Sign-in sends the player's
// name (Basit chooses it) with the public key, signed; the server binds the name to the
// first key it sees and refuses the name, in any case or form, to any other. The account
// moves to a new key only with its recovery code (recovery_code.h). Each score report is signed
// together with a counter that only grows, so the server takes it only from the key's holder
// and only once. The server's address is the setting "serverBase" (host:port, or an origin).
//
// Results come back later, on the main loop, through the callbacks the caller passes; each
// callback runs exactly once. They run only while the layer's object lives, so callers on
// the same object may capture themselves.
//
// The key and the counter are read and written on the runtime's file writer thread, so that
// no frame waits for their durable writes, and nothing waits on the wire for them: a sign-in
// goes out once the key it carries is on disk (made on the first start), a report once the
// counter it carries is on disk. A key that is sent and then lost in a crash would leave the
// name bound to a key the game no longer has; a counter sent and not stored could be sent
// again after a restart, which the server refuses.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/ui.h"
#include "services/report_queue.h"
#include "services/signing_key.h"

namespace services {

class GamesServices : public engine::Component {
 public:
  using Done = std::function<void(bool success)>;

  static constexpr const char* kKeyFile = "games-key";          // in the data folder
  static constexpr const char* kCounterFile = "games-counter";  // in the data folder
  // The highest last counter of a refusal that a report goes on from: far above any count of
  // reports, and far below the top, so that no answer can use up the counter.
  static constexpr uint64_t kCounterHintLimit = uint64_t{1} << 48;
  // The longest leaderboard answer taken.
  static constexpr size_t kLeaderboardMaxBytes = 16 * 1024;
  static constexpr const char* kRecoveryFile = "games-recovery";    // in the data folder
  static constexpr const char* kReportQueueFile = "reports-queue";  // in the data folder
  static constexpr int kRows = 10;

  GamesServices();
  const char* typeName() const override { return "GamesServices"; }

  // The leaderboard overlay, built by the scene (hidden until shown): its root, a status line,
  // kRows row texts for the top ten, and the player's own rank.
  engine::ObjRef LeaderboardOverlay;
  engine::Ref<engine::Text> LeaderboardStatus;
  std::vector<engine::Ref<engine::Text>> LeaderboardRows;
  engine::Ref<engine::Text> LeaderboardOwn;

  // Debug logging: the layer writes a line per request and answer to the diagnostic log
  // (addresses, account name, status; never keys or signatures).
  void setDebugLogging(bool on) { debugLogging_ = on; }
  bool debugLogging() const { return debugLogging_; }

  // Makes this layer the game's active social platform; the calls below work only after it.
  void activate();
  bool active() const { return active_; }

  // Signs in under `name`. Fails without a name, without a usable key, when the server
  // refuses (any answer but its "ok"), or when there is no server. A sign-in started earlier
  // and still waiting reports failure and changes nothing. When the server refuses the name
  // because another key holds it, nameTaken() is true until the next sign-in and
  // offeredNames() holds the free names the server offered instead.
  // After a sign-in the account's recovery key goes to the server (see recovery_code.h).
  void authenticate(const std::string& name, Done done);
  bool nameTaken() const { return nameTaken_; }
  const std::vector<std::string>& offeredNames() const { return offeredNames_; }

  // The recovery code of this installation's account, made on the first sign-in; calls
  // `then` with it (empty when it cannot be read or made). Never logged.
  void withRecoveryCode(std::function<void(const std::string& code)> then);

  // A player's report on a question (see report_queue.h): queued on disk at once, then sent,
  // signed, while signed in and online, and kept until the server has taken it or refused it
  // for good. Queued reports also go out after each sign-in.
  void reportQuestion(int32_t question, int32_t language, const std::string& reason, const std::string& text);
  void sendQueuedReports();

  // How a move of an account to this installation ended.
  enum class MoveResult { Moved, WrongCode, TooManyTries, NoAccount, NoConnection, Failed };
  using MoveDone = std::function<void(MoveResult)>;
  // Moves the account `name` to this installation's key with its recovery `code` (as typed);
  // once moved, the code is this installation's recovery code and the name signs in here.
  void moveAccount(const std::string& name, const std::string& code, MoveDone done);
  // True only after a successful sign-in and before sign-out.
  bool isAuthenticated() const { return authenticated_; }
  // The signed-in account's name; empty while signed out.
  const std::string& userName() const { return userName_; }

  // Reports `score` on `board`, signed with the next report counter. Fails at once (later,
  // on the main loop) while signed out, for a board id the server would refuse, a negative
  // score, or a counter that cannot be stored; otherwise success is the server's "ok".
  void reportScore(int64_t score, const std::string& board, Done done);

  // Recorded duels, signed and countered as score reports are (wire/duel_record.h): the
  // record of a duel the player finished (its text form), and the result of a duel the player
  // played against another player's record `recordId`. Each fails at once while signed out or
  // without a connection, and is then dropped: a duel opens only with a connection, and the
  // next duel sends a record of its own. Success is the server's acceptance; a result the
  // server holds already counts as sent.
  void reportDuelRecord(const std::string& recordText, Done done);
  void reportDuelResult(int64_t recordId, int32_t score, int32_t recordScore, Done done);

  // Shows the overlay and fills it with `board`'s top ten and the player's rank; while
  // signed out, offline or without an answer, the overlay says so.
  void showLeaderboard(const std::string& board);
  void hideLeaderboard();
  // Hides the overlay when it shows; false when it was hidden already.
  bool hideLeaderboardIfShown();

  // Signs out: no longer authenticated, and a sign-in still waiting will not sign in.
  void signOut();

 private:
  engine::Routine signInRoutine(uint64_t attempt, std::string base, std::string name, Done done);
  // One signed report that carries the next counter (a score, a duel record, a duel result):
  // where it goes, its form for a counter (signature included), and whether an answer's body
  // accepts it. `above` is the server's last accepted counter when it refused the report
  // once already.
  struct Report {
    std::string url;
    std::string what;  // for the log
    std::function<engine::FormFields(const SigningKey& key, const std::string& counter)> form;
    std::function<bool(const std::string& body)> accepted;
  };
  // Whether a counted report can go out now; logs why not as "games: WHAT not reported: ...".
  bool canReport(const std::string& what);
  void sendReport(Report report, uint64_t above, bool again, Done done);
  engine::Routine reportRoutine(Report report, engine::FormFields form, bool again, Done done);
  engine::Routine recoveryRoutine(std::string base, std::string name, std::string recoveryKeyHex);
  engine::Routine reportsRoutine(std::string base, std::string name, std::vector<QueuedReport> queue);
  engine::Routine moveRoutine(std::string base, std::string name, std::string code, MoveDone done);
  // Sends the recovery key of this installation's code for `name`, once the code is loaded.
  void registerRecovery(const std::string& name);
  engine::Routine leaderboardRoutine(uint64_t view, std::string url);

  std::optional<std::string> serverUrl(const char* purpose);
  // Calls `then` with whether the signing key is there: at once when it is loaded already,
  // else once it has been read (or made and stored) on the file writer thread.
  void withKey(std::function<void(bool haveKey)> then);
  void keyLoaded(std::optional<SigningKey> key, const std::string& error, const std::string& note);
  void failSignIn(const std::string& why, Done done);
  void finishLater(Done done, bool success);
  void debug(const std::string& line);
  // Shows row `row` of the text table as the status line; a negative row clears it.
  void setStatus(int32_t row);
  void clearRows();

  bool debugLogging_ = false;
  bool active_ = false;
  bool authenticated_ = false;
  std::string userName_;
  bool nameTaken_ = false;
  bool signInUnreached_ = false;  // the last sign-in got no answer from the game server
  std::vector<std::string> offeredNames_;
  bool sendingReports_ = false;   // the queue is being read or sent
  std::string recoveryCode_;      // this installation's code once read or made; empty before
  uint64_t signInAttempt_ = 0;    // the latest sign-in; older answers are stale
  uint64_t leaderboardView_ = 0;  // the latest showing of the overlay; older answers are dropped
  std::optional<SigningKey> key_;
  bool keyLoading_ = false;  // a load of the key is on the file writer's queue
  std::vector<std::function<void(bool)>> keyWaiters_;
};

// Whether the game server accepts `board` as a leaderboard id: 1 to 32 of [A-Za-z0-9].
bool isBoardId(const std::string& board);

}  // namespace services
