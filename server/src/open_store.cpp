// open_store: see open_store.h.
#include "open_store.h"

#include "postgres_store.h"
#include "sqlite_store.h"

namespace quillmere::server {

// Only the prefix is compared, case included, so any other text, even a libpq key=value string
// such as "host=db", is taken as a SQLite file name.
bool is_postgres_uri(std::string_view database) {
  return database.starts_with("postgresql://") || database.starts_with("postgres://");
}

std::unique_ptr<Store> open_store(const Options& options) {
  if (is_postgres_uri(options.database)) {
    PostgresSettings settings;
    settings.conninfo = options.database;
    settings.connections = options.database_connections;
    return std::make_unique<PostgresStore>(std::move(settings));
  }
  // A bad path surfaces here and not in parse_options.
  return std::make_unique<SqliteStore>(options.database);
}

}  // namespace quillmere::server
