// Database: see database.h.
#include "database.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <stdexcept>

namespace quillmere::test {

// Gives tests one way to query or lock the server's data in either store. The prefix of the target
// decides between libpq and SQLite, and afterwards whichever of pg_ and db_ is not null tells the
// methods which library to use. single() and dump() go through rows(), so both stores yield the
// same line format. WriteLock works on a connection of its own and holds a transaction open from
// constructor to destructor.
bool is_postgres_target(const std::string& target) {
  return target.starts_with("postgresql://") || target.starts_with("postgres://");
}

Database::Database(const std::string& target) {
  if (is_postgres_target(target)) {
    pg_ = PQconnectdb(target.c_str());
    if (PQstatus(pg_) != CONNECTION_OK) {
      // The message belongs to the connection, so it is copied before PQfinish() frees it. The
      // destructor does not run for a constructor that throws, so the connection is released here.
      const std::string message = PQerrorMessage(pg_);
      PQfinish(pg_);
      pg_ = nullptr;
      throw std::runtime_error("cannot connect to the test database: " + message);
    }
    return;
  }
  // Opened read-only, a missing file is an error and is not created.
  if (sqlite3_open_v2(target.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    const std::string message = sqlite3_errmsg(db_);
    sqlite3_close(db_);
    db_ = nullptr;
    throw std::runtime_error("cannot open " + target + ": " + message);
  }
  sqlite3_busy_timeout(db_, 5000);
}

Database::~Database() {
  if (pg_) PQfinish(pg_);
  if (db_) sqlite3_close(db_);
}

std::vector<std::string> Database::rows(const std::string& sql) {
  std::vector<std::string> out;
  if (pg_) {
    PGresult* result = PQexec(pg_, sql.c_str());
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
      const std::string message = PQresultErrorMessage(result);
      PQclear(result);
      throw std::runtime_error("query failed: " + sql + ": " + message);
    }
    for (int row = 0; row < PQntuples(result); ++row) {
      std::string line;
      for (int column = 0; column < PQnfields(result); ++column) {
        if (column) line.push_back('|');
        // PQgetvalue() gives an empty string for NULL, so only PQgetisnull() can tell the two
        // apart. A row of 7, an empty text and 9 becomes 7||9.
        line += PQgetisnull(result, row, column) ? "<null>" : PQgetvalue(result, row, column);
      }
      out.push_back(std::move(line));
    }
    PQclear(result);
    return out;
  }
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    throw std::runtime_error("cannot prepare " + sql + ": " + sqlite3_errmsg(db_));
  }
  int rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    std::string row;
    for (int column = 0; column < sqlite3_column_count(statement); ++column) {
      if (column) row.push_back('|');
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
      row += text ? std::string(text, sqlite3_column_bytes(statement, column)) : "<null>";
    }
    out.push_back(std::move(row));
  }
  sqlite3_finalize(statement);
  // rc still holds the last step's result: anything but SQLITE_DONE means the loop ended on an
  // error, not after the last row.
  if (rc != SQLITE_DONE) throw std::runtime_error("query failed: " + sql);
  return out;
}

// Returns the whole first row, so several columns arrive joined; no row and an empty text both
// give an empty string.
std::string Database::single(const std::string& sql) {
  const auto result = rows(sql);
  return result.empty() ? std::string() : result.front();
}

std::string Database::dump() {
  // The tables both stores share, each in the order of its key; SQLite also keeps the
  // counter of reached scores in a table, PostgreSQL in a sequence.
  struct Table {
    const char* name;
    const char* order;
  };
  static constexpr Table kTables[] = {
      {"schema_version", "version"}, {"rooms", "id"},        {"accounts", "name"},   {"players", "name"},
      {"scores", "board, name"},     {"duel_records", "id"}, {"duel_results", "id"},
  };
  std::string text;
  for (const Table& table : kTables) {
    text += std::string("== ") + table.name + "\n";
    for (const std::string& row : rows(std::string("SELECT * FROM ") + table.name + " ORDER BY " + table.order)) {
      text += row + "\n";
    }
  }
  text += "== reached\n";
  text += pg_ ? single("SELECT last_value || '|' || is_called FROM score_reached")
              : single("SELECT value FROM sequences WHERE name = 'score_reached'");
  return text + "\n";
}

WriteLock::WriteLock(const std::string& target) {
  if (is_postgres_target(target)) {
    pg_ = PQconnectdb(target.c_str());
    // PQexec() reports on the last of the two statements. The BEGIN keeps the table lock held
    // until the transaction ends.
    PGresult* result = PQexec(pg_, "BEGIN; LOCK TABLE rooms IN EXCLUSIVE MODE");
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    PQclear(result);
    if (!ok) throw std::runtime_error("cannot lock the rooms: " + std::string(PQerrorMessage(pg_)));
    return;
  }
  // BEGIN IMMEDIATE takes the write lock now; a plain BEGIN would leave that to the first write.
  if (sqlite3_open(target.c_str(), &db_) != SQLITE_OK ||
      sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    throw std::runtime_error("cannot take the write lock: " + std::string(sqlite3_errmsg(db_)));
  }
}

WriteLock::~WriteLock() {
  if (pg_) {
    PQclear(PQexec(pg_, "ROLLBACK"));
    PQfinish(pg_);
  }
  if (db_) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
  }
}

}  // namespace quillmere::test
