// The SQLite implementation of Store. One file in WAL mode with full synchronisation,
// so that a committed change survives a crash of the process or of the machine. One
// writing connection, used under a lock, and a pool of read-only connections; every
// statement is prepared once per connection and bound with parameters. The file records
// its schema version and is migrated forward on opening.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "store.h"

namespace quillmere::server {

class SqliteStore final : public Store {
 public:
  // The schema version this build writes.
  static constexpr int kSchemaVersion = 1;

  // Opens the file at `path`, creating it when missing, and migrates its schema.
  // Throws StoreError when the file cannot be used (not a database, newer schema, ...).
  explicit SqliteStore(const std::string& path);
  ~SqliteStore() override;

  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  RoomInsertion create_room(const Room& room) override;
  std::optional<Room> find_room(std::string_view name) override;
  std::vector<std::string> list_room_names(std::int32_t online) override;

  std::optional<Account> find_account(std::string_view name) override;
  void save_account(const Account& account) override;
  AccountInsertion create_account(const Account& account) override;

  Binding bind_key(std::string_view name, std::string_view public_key_hex) override;
  std::optional<std::string> find_key(std::string_view name) override;
  ScoreOutcome record_score(std::string_view board, std::string_view name, std::int64_t score,
                            std::uint64_t counter) override;
  Leaderboard read_leaderboard(std::string_view board, std::string_view name,
                               std::size_t limit) override;

  class Connection;

 private:
  class ReaderLease;
  friend class ReaderLease;

  void migrate();
  ReaderLease lease_reader();

  std::string path_;
  std::mutex writer_mutex_;
  std::unique_ptr<Connection> writer_;
  std::mutex readers_mutex_;
  std::vector<std::unique_ptr<Connection>> idle_readers_;
};

}  // namespace quillmere::server
