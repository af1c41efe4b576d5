// Recorded duels in the server's store at one million records: the opponent query (the records
// around a random place in a strength, through the index on places, and the choice among them)
// and a record's write (the counter checked and moved, the record inserted, the owner's oldest
// pruned), on SQLite (full sync) or PostgreSQL, through the store the server uses.
//
// usage: bench_duel_store --db FILE|postgresql://... [Google Benchmark flags]
// The database is filled on first use with 200,000 players of five records each (strengths 100
// to 240, where the duel opens, at random); later runs reuse it. Writes keep the count: each
// owner keeps five, so every record written prunes one.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

#include "duel_matching.h"
#include "open_store.h"
#include "postgres_store.h"
#include "sqlite_store.h"
#include "wire/duel_record.h"

namespace {

using quillmere::server::Store;

constexpr int kPlayers = 200'000;
constexpr int kRecordsEach = 5;
constexpr std::int32_t kWeakest = 100;
constexpr std::int32_t kStrongest = 240;

std::string g_database;
std::unique_ptr<Store> g_store;
std::string g_text;

std::string record_text() {
  wire::duel::Record record;
  record.avatar = 4;
  record.flag = 2;
  record.strength = 170;
  for (int i = 0; i < 20; ++i)
    record.answers[static_cast<std::size_t>(i)] = {100 + i * 6, i % 4, (i * 7) % 4, 35 + i * 3};
  return wire::duel::encode(record);
}

void fill_sqlite(const std::string& path, const std::string& text) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot open " + path);
  const std::string sql =
      "BEGIN;"
      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " +
      std::to_string(kPlayers * kRecordsEach - 1) +
      ") INSERT INTO duel_records (owner, place, record) SELECT 'P' || (i / " + std::to_string(kRecordsEach) +
      "), (((random() & 2147483647) % 141 + 100) << 32) | (random() & 4294967295), '" + text +
      "' FROM n;"
      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " +
      std::to_string(kPlayers - 1) +
      ") INSERT INTO players (name, public_key, folded) SELECT 'P' || i, 'key', 'p' || i FROM n;"
      "COMMIT; ANALYZE;";
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error ? error : "unknown";
    sqlite3_free(error);
    sqlite3_close(db);
    throw std::runtime_error("cannot fill: " + message);
  }
  sqlite3_close(db);
}

void fill_postgres(const std::string& conninfo, const std::string& text) {
  PGconn* db = PQconnectdb(conninfo.c_str());
  if (PQstatus(db) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(db));
  const std::string sql =
      "BEGIN;"
      "INSERT INTO duel_records (owner, place, record) SELECT 'P' || (g / " +
      std::to_string(kRecordsEach) +
      "), ((100 + floor(random() * 141))::bigint << 32) | floor(random() * 4294967296)::bigint, '" + text +
      "' FROM generate_series(0, " + std::to_string(kPlayers * kRecordsEach - 1) +
      ") g;"
      "INSERT INTO players (name, public_key, folded) SELECT 'P' || g, 'key', 'p' || g FROM generate_series(0, " +
      std::to_string(kPlayers - 1) + ") g; COMMIT;";
  PGresult* result = PQexec(db, sql.c_str());
  const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
  PQclear(result);
  PQclear(PQexec(db, "VACUUM ANALYZE duel_records; VACUUM ANALYZE players;"));
  const std::string error = PQerrorMessage(db);
  PQfinish(db);
  if (!ok) throw std::runtime_error("cannot fill: " + error);
}

// How many records the store holds, read with the store's own connection settings.
long long count_records(const std::string& database) {
  if (quillmere::server::is_postgres_uri(database)) {
    PGconn* db = PQconnectdb(database.c_str());
    PGresult* result = PQexec(db, "SELECT COUNT(*) FROM duel_records");
    const long long count = PQresultStatus(result) == PGRES_TUPLES_OK ? std::atoll(PQgetvalue(result, 0, 0)) : -1;
    PQclear(result);
    PQfinish(db);
    return count;
  }
  sqlite3* db = nullptr;
  sqlite3_open(database.c_str(), &db);
  sqlite3_stmt* statement = nullptr;
  long long count = -1;
  if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM duel_records", -1, &statement, nullptr) == SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW) {
    count = sqlite3_column_int64(statement, 0);
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return count;
}

void open_filled_store() {
  quillmere::server::Options options;
  options.database = g_database;
  options.database_connections = 8;
  g_store = quillmere::server::open_store(options);  // creates and migrates the schema
  g_text = record_text();
  if (count_records(g_database) < kPlayers * kRecordsEach) {
    const auto start = std::chrono::steady_clock::now();
    if (quillmere::server::is_postgres_uri(g_database)) {
      fill_postgres(g_database, g_text);
    } else {
      fill_sqlite(g_database, g_text);
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("filled %d records of %d players in %.1f s\n", kPlayers * kRecordsEach, kPlayers, took.count());
  }
  std::printf("records stored: %lld\n", count_records(g_database));
}

std::mt19937& random_source() {
  thread_local std::mt19937 random{std::random_device{}()};
  return random;
}

void OpponentQuery(benchmark::State& state) {
  std::uniform_int_distribution<std::int32_t> strength(kWeakest, kStrongest);
  std::uniform_int_distribution<int> player(0, kPlayers - 1);
  std::size_t found = 0;
  for (auto _ : state) {
    auto& random = random_source();
    const std::int32_t asked = strength(random);
    const auto candidates =
        g_store->find_duel_candidates(quillmere::server::duel_place(asked, static_cast<std::uint32_t>(random())),
                                      "P" + std::to_string(player(random)), quillmere::server::kDuelCandidatesEachSide);
    const auto chosen = quillmere::server::choose_opponent(candidates, asked, static_cast<std::uint32_t>(random()));
    found += chosen.has_value();
    benchmark::DoNotOptimize(chosen);
  }
  // The share of queries that found an opponent (1 at a million records).
  state.counters["found"] = benchmark::Counter(static_cast<double>(found) / static_cast<double>(state.iterations()),
                                               benchmark::Counter::kAvgThreads);
}

// Counters grow across runs on the same database: they start from the time.
std::atomic<std::uint64_t> g_counter{static_cast<std::uint64_t>(
    std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count())};

// Each thread writes the records of its own players (player % threads == thread), so that one
// player's counters arrive in the order they were taken, as from one installation.
void RecordWrite(benchmark::State& state) {
  const int threads = state.threads();
  std::uniform_int_distribution<std::int32_t> strength(kWeakest, kStrongest);
  std::uniform_int_distribution<int> player(0, kPlayers / threads - 1);
  std::size_t refused = 0;
  for (auto _ : state) {
    auto& random = random_source();
    const int owner = player(random) * threads + state.thread_index();
    const auto kept =
        g_store->record_duel("P" + std::to_string(owner),
                             quillmere::server::duel_place(strength(random), static_cast<std::uint32_t>(random())),
                             g_text, ++g_counter, kRecordsEach);
    refused += kept.outcome != quillmere::server::ScoreOutcome::accepted;
  }
  // 0: every write was accepted.
  state.counters["refused"] = benchmark::Counter(static_cast<double>(refused));
}

BENCHMARK(OpponentQuery)->Threads(1)->Threads(8)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(RecordWrite)->Threads(1)->Threads(16)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--db") == 0) {
      g_database = argv[i + 1];
      for (int j = i; j + 2 <= argc; ++j) argv[j] = argv[j + 2];
      argc -= 2;
      break;
    }
  }
  if (g_database.empty()) {
    std::fprintf(stderr, "usage: bench_duel_store --db FILE|postgresql://... [benchmark flags]\n");
    return 2;
  }
  open_filled_store();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  g_store.reset();
  benchmark::Shutdown();
  return 0;
}
