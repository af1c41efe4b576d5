// Which store stands behind the server: --db names either a SQLite file (the embedded
// default, one server) or a PostgreSQL database by its libpq URI (several servers).
#pragma once

#include <memory>
#include <string_view>

#include "options.h"
#include "store.h"

namespace quillmere::server {

// True for "postgresql://..." and "postgres://...", the two URI forms libpq reads.
bool is_postgres_uri(std::string_view database);

// Opens the store that `options.database` names. Throws StoreError when it cannot.
std::unique_ptr<Store> open_store(const Options& options);

}  // namespace quillmere::server
