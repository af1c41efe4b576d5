// Read access to a server's SQLite file from a test: whole-table dumps to compare before
// and after, and the integrity check.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct sqlite3;

namespace quillmere::test {

class Database {
 public:
  explicit Database(const std::filesystem::path& file);  // read-only
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Every row of the query, its columns joined by "|" (NULL shown as "<null>").
  std::vector<std::string> rows(const std::string& sql);
  std::string single(const std::string& sql);
  // Every row of every table of the server, in a fixed order.
  std::string dump();

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace quillmere::test
