// The server's storage: rooms of the online duel, the test accounts, the
// games-services state (name bindings, report counters, best scores) and the recorded duels
// with their results. Handlers talk only
// to this interface: SqliteStore keeps everything in one file beside one server,
// PostgresStore in a database shared by several servers. Every method may be called from
// several threads at once; a method that changes data returns only after the change is
// committed. Failures of the database throw StoreError; StoreUnavailable when the
// database cannot be reached at the moment (the request may succeed later).
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere::server {

class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class StoreUnavailable : public StoreError {
 public:
  using StoreError::StoreError;
};

// One duel room; `id` is its row number, 1 for the first room registered.
struct Room {
  std::string name;
  std::string character;
  std::int32_t online = 0;
  std::int32_t in_match = 0;
  std::string opponent;
  std::string answer;
  std::int32_t correct = 0;
  std::string packet;
  std::int32_t start_time = 0;
  std::int64_t id = 0;
};

enum class Insertion { created, existed };

struct Account {
  std::string name;
  std::int64_t score = 0;
};

// A creation keeps the first row of a name; the stored row is returned either way.
struct RoomInsertion {
  Insertion outcome;
  std::int64_t id;
};

struct AccountInsertion {
  Insertion outcome;
  Account account;
};

enum class Binding { bound_now, same_key, other_key };

enum class ScoreOutcome { accepted, stale_counter, not_bound };

// A player's report on a question: kept once per reporting key, question and language.
struct Report {
  std::string key;  // the public key that signed it
  std::string name;
  std::int32_t question = 0;
  std::int32_t language = 0;
  std::string reason;
  std::string text;
  std::string version;
  std::int64_t at = 0;  // seconds
};

enum class ReportOutcome { stored, already_stored };

struct LeaderboardEntry {
  std::int64_t rank = 0;
  std::string name;
  std::int64_t score = 0;
};

struct Leaderboard {
  std::vector<LeaderboardEntry> top;
  std::optional<LeaderboardEntry> own;  // rank and score of the asked name, if it has one
};

// A recorded duel as kept: its number, its player, its place (strength and a random number,
// duel_matching.h) and its text (wire/duel_record.h). Kept records never change.
struct DuelRecordRow {
  std::int64_t id = 0;
  std::string owner;
  std::int64_t place = 0;
  std::string text;
};

// A record accepted (its number) or refused by its counter, as a score report is.
struct DuelRecordKept {
  ScoreOutcome outcome;
  std::int64_t id = 0;
};

// The result of a duel that `player` played against the record `record_id` of `owner`.
struct DuelResultRow {
  std::int64_t id = 0;  // its number; ignored when it is recorded
  std::int64_t record_id = 0;
  std::string owner;
  std::string player;
  std::int32_t player_score = 0;
  std::int32_t owner_score = 0;
};

enum class DuelResultOutcome { accepted, stale_counter, not_bound, already_recorded };

class Store {
 public:
  virtual ~Store() = default;

  // True when a read may wait on something outside this machine (a database across the
  // network, which can freeze or drop packets); such reads are answered off the event
  // loops. A local file's reads are not.
  virtual bool reads_may_stall() const { return false; }

  // Rooms.
  virtual RoomInsertion create_room(const Room& room) = 0;  // `room.id` is ignored
  // A registration committed in the background: `done` runs once, on a thread of the
  // store's, with the insertion or with what failed, after the commit. Only a store whose
  // creates_rooms_later() is true takes one; `done` must not throw. It spares the caller a
  // thread that waits for the commit.
  using RoomDone = std::function<void(const RoomInsertion&, std::exception_ptr failure)>;
  virtual bool creates_rooms_later() const { return false; }
  virtual void create_room_later(const Room&, RoomDone&&) {
    throw StoreError("this store does not register rooms in the background");
  }
  virtual std::optional<Room> find_room(std::string_view name) = 0;
  // Names of the `limit` rooms last registered with online state `online`, oldest first.
  virtual std::vector<std::string> list_room_names(std::int32_t online, std::size_t limit) = 0;

  // Accounts.
  virtual std::optional<Account> find_account(std::string_view name) = 0;
  virtual void save_account(const Account& account) = 0;  // creates or overwrites
  virtual AccountInsertion create_account(const Account& account) = 0;

  // Games-services. A name is bound to the first public key that signs in with it; `folded`
  // is the name's folded form (name_fold.h), and a name whose folded form another bound name
  // has is refused to every other key (other_key).
  virtual Binding bind_key(std::string_view name, std::string_view folded,
                           std::string_view public_key_hex) = 0;
  virtual std::optional<std::string> find_key(std::string_view name) = 0;
  // The counter of the last report accepted for `name` (0 before the first); nothing when
  // the name is not bound.
  virtual std::optional<std::uint64_t> find_counter(std::string_view name) = 0;
  // The bound name with this folded form, if there is one.
  virtual std::optional<std::string> find_name_by_folded(std::string_view folded) = 0;
  // Accepts the report when `counter` exceeds the last accepted counter of `name`;
  // then keeps the best score of (board, name).
  virtual ScoreOutcome record_score(std::string_view board, std::string_view name,
                                    std::int64_t score, std::uint64_t counter) = 0;
  // Account moves. A bound name may carry a recovery key: the public key of a code that only
  // the player knows. False when `name` is not bound.
  virtual bool set_recovery_key(std::string_view name, std::string_view recovery_key_hex) = 0;
  virtual std::optional<std::string> find_recovery_key(std::string_view name) = 0;
  // Binds `name` to `public_key_hex` in place of its key and restarts its report counter, so
  // that reports signed by the old key are refused from now on. False when `name` is not bound.
  virtual bool move_key(std::string_view name, std::string_view public_key_hex) = 0;
  // Failed move tries of `name`: one is recorded at `at` (seconds), and tries recorded before
  // `forget_before` are dropped; the answer is the number kept, this one included.
  virtual std::int64_t record_failed_move(std::string_view name, std::int64_t at,
                                          std::int64_t forget_before) = 0;
  virtual std::int64_t count_failed_moves(std::string_view name, std::int64_t since) = 0;

  // Question reports. The number the key `key` had stored since `since` (seconds), and every
  // report stored, ordered by question, language and time.
  virtual ReportOutcome record_report(const Report& report) = 0;
  virtual std::int64_t count_reports_since(std::string_view key, std::int64_t since) = 0;
  virtual std::vector<Report> list_reports() = 0;

  // The best `limit` scores of `board` (ties: the score reached first ranks first) and the
  // entry of `name`.
  virtual Leaderboard read_leaderboard(std::string_view board, std::string_view name,
                                       std::size_t limit) = 0;

  // Recorded duels. A record is accepted, as a score report is, when `counter` exceeds the
  // last accepted counter of `owner` (the same counter); it is then kept and only the `keep`
  // latest records of `owner` stay.
  virtual DuelRecordKept record_duel(std::string_view owner, std::int64_t place,
                                     std::string_view text, std::uint64_t counter,
                                     std::size_t keep) = 0;
  virtual std::optional<DuelRecordRow> find_duel_record(std::int64_t id) = 0;
  // The opponent query: up to `each_side` records of players other than `asker` from `place`
  // up, and as many below it, nearest first, in one indexed read.
  virtual std::vector<DuelRecordRow> find_duel_candidates(std::int64_t place,
                                                          std::string_view asker,
                                                          std::size_t each_side) = 0;
  // Keeps a result once per player and record, with the counter rule of the records, and then
  // only the `keep` latest results of the record's owner.
  virtual DuelResultOutcome record_duel_result(const DuelResultRow& result, std::uint64_t counter,
                                               std::size_t keep) = 0;
  // The latest `limit` results of `owner`'s records numbered above `since`, oldest first.
  virtual std::vector<DuelResultRow> list_duel_results(std::string_view owner, std::int64_t since,
                                                       std::size_t limit) = 0;
};

}  // namespace quillmere::server
