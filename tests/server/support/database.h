// Read access to a server's data from a test, in either store: a SQLite file (opened
// read-only) or a PostgreSQL database (a postgresql:// URI). Whole-table dumps to compare
// before and after, and single values.
#pragma once

#include <string>
#include <vector>

struct sqlite3;
struct pg_conn;

namespace quillmere::test {

class Database {
 public:
  // `target` is what the server was given as --db.
  explicit Database(const std::string& target);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  bool postgres() const { return pg_ != nullptr; }

  // Every row of the query, its columns joined by "|" (NULL shown as "<null>").
  std::vector<std::string> rows(const std::string& sql);
  std::string single(const std::string& sql);
  // Every row of every table of the server, in a fixed order.
  std::string dump();

 private:
  sqlite3* db_ = nullptr;
  pg_conn* pg_ = nullptr;
};

// Holds the database's write lock from another connection while it lives, as a long
// transaction of another program would: the server's writes wait for it, its reads do
// not (SQLite: BEGIN IMMEDIATE; PostgreSQL: the rooms table locked against writes).
class WriteLock {
 public:
  explicit WriteLock(const std::string& target);
  ~WriteLock();
  WriteLock(const WriteLock&) = delete;
  WriteLock& operator=(const WriteLock&) = delete;

 private:
  sqlite3* db_ = nullptr;
  pg_conn* pg_ = nullptr;
};

// True for a --db value that names a PostgreSQL database.
bool is_postgres_target(const std::string& target);

}  // namespace quillmere::test
