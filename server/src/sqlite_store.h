// The SQLite implementation of Store. One file in WAL mode with full synchronisation,
// so that a committed change survives a crash of the process or of the machine. Reads
// use a pool of read-only connections. Writes go to one writer thread, which runs all
// the changes waiting at that moment in one transaction (each inside its own savepoint,
// so that one failing change does not undo the others) and commits them with a single
// sync: under load, many registrations share the cost of one disk flush. A caller
// returns only after the commit that holds its change. Every statement is prepared once
// per connection and bound with parameters. The file records its schema version and is
// migrated forward on opening.
#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "store.h"

namespace quillmere::server {

class SqliteStore final : public Store {
 public:
  // The schema version this build writes.
  static constexpr int kSchemaVersion = 4;

  // Opens the file at `path`, creating it when missing, and migrates its schema.
  // Throws StoreError when the file cannot be used (not a database, newer schema, ...).
  explicit SqliteStore(const std::string& path);
  ~SqliteStore() override;

  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  RoomInsertion create_room(const Room& room) override;
  bool creates_rooms_later() const override { return true; }
  void create_room_later(const Room& room, RoomDone&& done) override;
  std::optional<Room> find_room(std::string_view name) override;
  std::vector<std::string> list_room_names(std::int32_t online, std::size_t limit) override;

  std::optional<Account> find_account(std::string_view name) override;
  void save_account(const Account& account) override;
  AccountInsertion create_account(const Account& account) override;

  Binding bind_key(std::string_view name, std::string_view folded,
                   std::string_view public_key_hex) override;
  std::optional<std::string> find_key(std::string_view name) override;
  std::optional<std::uint64_t> find_counter(std::string_view name) override;
  std::optional<std::string> find_name_by_folded(std::string_view folded) override;
  bool set_recovery_key(std::string_view name, std::string_view recovery_key_hex) override;
  std::optional<std::string> find_recovery_key(std::string_view name) override;
  bool move_key(std::string_view name, std::string_view public_key_hex) override;
  std::int64_t record_failed_move(std::string_view name, std::int64_t at,
                                  std::int64_t forget_before) override;
  std::int64_t count_failed_moves(std::string_view name, std::int64_t since) override;
  ReportOutcome record_report(const Report& report) override;
  std::int64_t count_reports_since(std::string_view key, std::int64_t since) override;
  std::vector<Report> list_reports() override;
  ScoreOutcome record_score(std::string_view board, std::string_view name, std::int64_t score,
                            std::uint64_t counter) override;
  Leaderboard read_leaderboard(std::string_view board, std::string_view name,
                               std::size_t limit) override;
  DuelRecordKept record_duel(std::string_view owner, std::int64_t place, std::string_view text,
                             std::uint64_t counter, std::size_t keep) override;
  std::optional<DuelRecordRow> find_duel_record(std::int64_t id) override;
  std::vector<DuelRecordRow> find_duel_candidates(std::int64_t place, std::string_view asker,
                                                  std::size_t each_side) override;
  DuelResultOutcome record_duel_result(const DuelResultRow& result, std::uint64_t counter,
                                       std::size_t keep) override;
  std::vector<DuelResultRow> list_duel_results(std::string_view owner, std::int64_t since,
                                               std::size_t limit) override;

  class Connection;

 private:
  class ReaderLease;
  friend class ReaderLease;

  // One change waiting for the writer thread.
  struct WriteJob {
    std::function<void(Connection&)> run;
    std::exception_ptr error;
    bool done = false;
    // Its caller's own wake-up: a committed batch wakes only the callers it holds, not
    // every caller still waiting for a later batch.
    std::condition_variable committed;
    // Set for a job nobody waits for: the writer calls it after the commit, without a lock,
    // and it ends the job (a job made with new deletes itself).
    std::function<void(WriteJob&)> finished;
  };

  // Runs `change` on the writer connection inside the next batch and returns its result
  // once that batch is committed; rethrows what the change or the commit threw.
  template <typename Change>
  auto write(Change&& change) -> std::invoke_result_t<Change, Connection&> {
    using Result = std::invoke_result_t<Change, Connection&>;
    if constexpr (std::is_void_v<Result>) {
      submit([&](Connection& connection) { change(connection); });
    } else {
      std::optional<Result> result;
      submit([&](Connection& connection) { result.emplace(change(connection)); });
      return std::move(*result);
    }
  }
  static RoomInsertion insert_room(Connection& writer, const Room& room);
  void submit(std::function<void(Connection&)> change);
  // Queues a job whose `finished` the writer calls after its batch.
  void post(WriteJob& job);
  void run_writer();
  void run_batch(const std::vector<WriteJob*>& batch);

  void migrate();
  void fold_bound_names();
  ReaderLease lease_reader();

  std::string path_;
  std::unique_ptr<Connection> writer_;  // used only by the writer thread after opening

  std::mutex queue_mutex_;
  std::condition_variable queue_ready_;
  std::deque<WriteJob*> queue_;
  bool stopping_ = false;
  std::thread writer_thread_;

  std::mutex readers_mutex_;
  std::vector<std::unique_ptr<Connection>> idle_readers_;
};

}  // namespace quillmere::server
