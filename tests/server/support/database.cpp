// Database: see database.h.
#include "database.h"

#include <sqlite3.h>

#include <stdexcept>

namespace quillmere::test {

Database::Database(const std::filesystem::path& file) {
  if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    const std::string message = sqlite3_errmsg(db_);
    sqlite3_close(db_);
    db_ = nullptr;
    throw std::runtime_error("cannot open " + file.string() + ": " + message);
  }
  sqlite3_busy_timeout(db_, 5000);
}

Database::~Database() { sqlite3_close(db_); }

std::vector<std::string> Database::rows(const std::string& sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    throw std::runtime_error("cannot prepare " + sql + ": " + sqlite3_errmsg(db_));
  }
  std::vector<std::string> out;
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
  if (rc != SQLITE_DONE) throw std::runtime_error("query failed: " + sql);
  return out;
}

std::string Database::single(const std::string& sql) {
  const auto result = rows(sql);
  return result.empty() ? std::string() : result.front();
}

std::string Database::dump() {
  std::string text;
  for (const char* table : {"schema_version", "rooms", "accounts", "players", "scores",
                            "sequences"}) {
    text += std::string("== ") + table + "\n";
    for (const std::string& row : rows(std::string("SELECT * FROM ") + table + " ORDER BY rowid")) {
      text += row + "\n";
    }
  }
  return text;
}

}  // namespace quillmere::test
