// The PostgreSQL implementation of Store, for several stateless servers sharing one
// database. Each server keeps a small pool of connections; every statement is prepared
// once per connection and bound with parameters. A change is one transaction, committed
// before the method returns; registrations that arrive together share one (group_commit.h:
// one statement inserts them all, one commit waits for the disk for them all), and races between
// servers are settled by the database (unique keys, row locks), never by this process. A connection
// that breaks is dropped and opened again on its next use; while the database cannot be reached,
// methods throw StoreUnavailable at once instead of waiting, and the server goes on serving what
// needs no database. Every wait on the database is bounded: opening a connection, a free
// connection, each statement's answer; every connection has TCP keepalives on. The schema is the
// one SqliteStore writes, recorded in the same version table and migrated forward on opening under
// a lock, so that servers starting together migrate once.
#pragma once

#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "group_commit.h"
#include "store.h"

namespace quillmere::server {

struct PostgresSettings {
  std::string conninfo;  // a libpq connection string or postgresql:// URI
  std::size_t connections = 8;
  // How long a request waits for a free connection before it is answered as unavailable.
  std::chrono::milliseconds lease_timeout{2000};
  // How long a statement may take to answer. Past it the connection is given up as lost
  // (the request is answered as unavailable), whether the database is slow or does not
  // answer at all: a database that is frozen or cut off without a reset never says so,
  // and its own statement time-out cannot fire.
  std::chrono::milliseconds answer_timeout{2000};
  // How long opening a connection may take (libpq counts whole seconds, at least 2).
  std::chrono::seconds connect_timeout{2};
  // After a failed connection attempt, requests fail at once for this long instead of
  // each trying again.
  std::chrono::milliseconds retry_pause{200};
  // Batches of registrations committing at once (0: one per connection); each holds a
  // connection only while it runs. Measured at 8 connections: one batch per connection
  // carried 1.7-2.6x the registrations of one per two connections.
  std::size_t registration_batches = 0;
};

class PostgresStore final : public Store {
 public:
  static constexpr int kSchemaVersion = 4;

  // Connects, checks the schema version and migrates. Throws StoreError when the
  // database holds a newer schema. A database that cannot be reached is not an error:
  // requests are answered as unavailable until it can, and the first connection then
  // opened checks and migrates the schema.
  explicit PostgresStore(PostgresSettings settings);
  ~PostgresStore() override;

  PostgresStore(const PostgresStore&) = delete;
  PostgresStore& operator=(const PostgresStore&) = delete;

  bool reads_may_stall() const override { return true; }

  RoomInsertion create_room(const Room& room) override;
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
  class Lease;
  friend class Lease;

  // One registration waiting for its batch.
  struct RoomJob {
    const Room* room;
    RoomInsertion result{Insertion::created, 0};
    std::exception_ptr error;
  };
  void insert_rooms(const std::vector<RoomJob*>& batch) noexcept;
  void insert_rooms_together(const std::vector<RoomJob*>& batch);
  RoomInsertion insert_room_alone(const Room& room);

  Lease lease();
  template <typename Read>
  auto read(Read&& query) -> std::invoke_result_t<Read, Connection&>;
  void give_back(std::unique_ptr<Connection> connection);
  std::unique_ptr<Connection> connect();
  void migrate(Connection& connection);
  void migrate_once(Connection& connection);

  PostgresSettings settings_;

  std::mutex pool_mutex_;
  std::condition_variable pool_ready_;
  std::vector<std::unique_ptr<Connection>> idle_;  // open connections not in use
  std::size_t leased_ = 0;                         // connections in use or being opened
  std::chrono::steady_clock::time_point retry_after_{};

  std::mutex migration_mutex_;
  bool migrated_ = false;  // guarded by migration_mutex_

  GroupCommit<RoomJob> registrations_;
};

}  // namespace quillmere::server
