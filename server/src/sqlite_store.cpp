// SqliteStore: see sqlite_store.h. Relies on SQLite 3.35 or later (RETURNING, upsert).
#include "sqlite_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <utility>

#include "name_fold.h"
#include "store_rules.h"
#include "text.h"

namespace quillmere::server {

namespace {

// Schema steps; step i (from 0) brings the file from version i to version i + 1. A later
// version appends a step and raises kSchemaVersion; a step never changes once released.
constexpr const char* kMigrations[] = {
    R"sql(
CREATE TABLE rooms (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL UNIQUE,
  character_name TEXT NOT NULL,
  online_state INTEGER NOT NULL,
  match_state INTEGER NOT NULL,
  opponent TEXT NOT NULL,
  answer TEXT NOT NULL,
  correct_total INTEGER NOT NULL,
  question_packet TEXT NOT NULL,
  start_time INTEGER NOT NULL
);
CREATE INDEX rooms_by_online_state ON rooms (online_state, id);
CREATE TABLE accounts (
  name TEXT PRIMARY KEY,
  score INTEGER NOT NULL
);
-- last_counter holds an unsigned 64-bit value as decimal text; it is compared in C++.
CREATE TABLE players (
  name TEXT PRIMARY KEY,
  public_key TEXT NOT NULL,
  last_counter TEXT NOT NULL DEFAULT '0'
);
-- reached orders equal scores: the one reached first ranks first.
CREATE TABLE scores (
  board TEXT NOT NULL,
  name TEXT NOT NULL,
  best INTEGER NOT NULL,
  reached INTEGER NOT NULL,
  PRIMARY KEY (board, name)
);
CREATE INDEX scores_by_rank ON scores (board, best DESC, reached);
CREATE TABLE sequences (
  name TEXT PRIMARY KEY,
  value INTEGER NOT NULL
);
INSERT INTO sequences (name, value) VALUES ('score_reached', 0);
)sql",
    // Player names unique by their folded form (filled in for the names bound before, see
    // migrate()), the recovery key of an account, and the failed tries to move one.
    R"sql(
ALTER TABLE players ADD COLUMN folded TEXT;
ALTER TABLE players ADD COLUMN recovery_key TEXT;
CREATE UNIQUE INDEX players_by_folded ON players (folded);
CREATE TABLE failed_moves (
  name TEXT NOT NULL,
  at INTEGER NOT NULL
);
CREATE INDEX failed_moves_by_name ON failed_moves (name, at);
)sql",
    // Question reports, once per reporting key, question and language.
    R"sql(
CREATE TABLE reports (
  reporter_key TEXT NOT NULL,
  question INTEGER NOT NULL,
  language INTEGER NOT NULL,
  name TEXT NOT NULL,
  reason TEXT NOT NULL,
  text TEXT NOT NULL,
  version TEXT NOT NULL,
  at INTEGER NOT NULL,
  PRIMARY KEY (reporter_key, question, language)
);
CREATE INDEX reports_by_key ON reports (reporter_key, at);
)sql",
    // Recorded duels and their results. A record's place is its strength times 2^32 plus a
    // random number drawn when it is kept (duel_matching.h): the index on places lists the
    // records by strength, shuffled within each. Numbers are never used twice (AUTOINCREMENT),
    // so that a result, kept once per record and player, never meets a later record under the
    // number of a pruned one.
    R"sql(
CREATE TABLE duel_records (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  owner TEXT NOT NULL,
  place INTEGER NOT NULL,
  record TEXT NOT NULL
);
CREATE INDEX duel_records_by_place ON duel_records (place);
CREATE INDEX duel_records_by_owner ON duel_records (owner, id);
CREATE TABLE duel_results (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  record_id INTEGER NOT NULL,
  owner TEXT NOT NULL,
  player TEXT NOT NULL,
  player_score INTEGER NOT NULL,
  owner_score INTEGER NOT NULL,
  UNIQUE (record_id, player)
);
CREATE INDEX duel_results_by_owner ON duel_results (owner, id);
)sql",
};

// Ties the number of scripts to the version constant: migrate() indexes kMigrations by version up
// to kSchemaVersion, so a constant without its script would read past the end of the array, and a
// script without its raised constant would not be run.
static_assert(std::size(kMigrations) == SqliteStore::kSchemaVersion);

// sqlite3_errmsg() describes the latest call on the connection, so this has to be called before
// anything else uses it. A null handle means that SQLite could not even allocate the connection.
[[noreturn]] void fail(sqlite3* db, const std::string& what) {
  throw StoreError(what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

}  // namespace

// One SQLite connection and the statements prepared on it, kept for its lifetime.
class SqliteStore::Connection {
 public:
  // NOMUTEX leaves out SQLite's own locking, so a connection may be used by one thread at a time:
  // the writer's by the thread that runs the batches, a reader's by the holder of its lease. A
  // failed open usually still yields a handle; it is closed here, after its message is copied,
  // because the destructor does not run for a constructor that throws.
  Connection(const std::string& path, int flags) {
    if (sqlite3_open_v2(path.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
      std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      throw StoreError("cannot open database " + path + ": " + message);
    }
    sqlite3_extended_result_codes(db_, 1);
  }

  // Statements go first: sqlite3_close() refuses to close a connection that still has unfinalized
  // ones.
  ~Connection() {
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    sqlite3_close(db_);
  }

  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  sqlite3* handle() { return db_; }

  // Hands out the one statement kept for this address, preparing it at the first use. Two live
  // Query objects with the same literal on one connection would therefore share bindings and
  // position; the first must end before the second starts. Equal text at another address may
  // merely be prepared twice.
  sqlite3_stmt* prepare(const char* sql) {
    auto found = statements_.find(sql);
    if (found != statements_.end()) return found->second;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
        SQLITE_OK) {
      fail(db_, std::string("cannot prepare statement"));
    }
    statements_.emplace(sql, statement);
    return statement;
  }

  // Runs every statement of `script`, each prepared on its own and dropped after use;
  // for schema steps and settings, which carry no outside values.
  void run_script(const char* script) {
    // Preparing goes one statement at a time because a later one may need what an earlier one
    // made: CREATE INDEX cannot be prepared before its table exists. After each prepare, `tail`
    // points just behind the statement that was read.
    const char* rest = script;
    while (*rest) {
      sqlite3_stmt* statement = nullptr;
      const char* tail = nullptr;
      if (sqlite3_prepare_v2(db_, rest, -1, &statement, &tail) != SQLITE_OK) {
        fail(db_, "cannot prepare schema statement");
      }
      rest = tail;
      if (!statement) continue;  // blank text or a comment
      int rc;
      while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
      }
      // Finalized before the result is looked at, so that a failure does not leave the statement
      // behind when fail() throws.
      sqlite3_finalize(statement);
      if (rc != SQLITE_DONE) fail(db_, "schema statement failed");
    }
  }

 private:
  sqlite3* db_ = nullptr;
  // Keyed by the address of the SQL text: every statement is a string literal.
  std::unordered_map<const char*, sqlite3_stmt*> statements_;
};

namespace {

// One use of a prepared statement: binds parameters, steps, and resets it on leaving
// the scope so that it holds no lock and no snapshot afterwards.
class Query {
 public:
  Query(SqliteStore::Connection& connection, const char* sql)
      : db_(connection.handle()), statement_(connection.prepare(sql)) {}
  // Reset also ends a statement that was left after its first row, as the lookups by name do.
  // Clearing the bindings drops the pointers to the callers' text, which may not outlive this
  // object. The result of the reset is ignored, since step() has already reported a failure.
  ~Query() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  // Indexes count from 1, as in ?1. SQLITE_STATIC means that SQLite keeps the pointer and copies
  // nothing, so the text must stay alive and unchanged until the last step; a temporary string is
  // fine only within the full expression that also runs the query.
  Query& bind(int index, std::string_view text) {
    check(sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                            SQLITE_STATIC));
    return *this;
  }
  Query& bind(int index, std::int64_t value) {
    check(sqlite3_bind_int64(statement_, index, value));
    return *this;
  }

  // True while there is a row; false when done.
  bool step() {
    // Anything but a row or the end throws, including a lock still held by another process once
    // the busy timeout is over, and a broken constraint that the SQL does not handle itself.
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    fail(db_, "statement failed");
  }

  // Steps to the end and drops the rows. It also finishes a RETURNING statement whose row has been
  // read; the values must be taken out before, since the next step invalidates them.
  void run() {
    while (step()) {
    }
  }

  // The text is copied because SQLite's pointer is valid only until the next step or reset. SQL
  // NULL becomes an empty string, so a query that must tell the two apart has to do so in its SQL,
  // as find_recovery_key() does. The byte count is asked for after the text, when it is the length
  // of the UTF-8 form.
  std::string text(int column) {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return data ? std::string(data,
                              static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
                : std::string();
  }
  std::int64_t int64(int column) { return sqlite3_column_int64(statement_, column); }
  // SQLite integers have 64 bits and the cast does not check the range, so this suits only columns
  // whose values fit in 32.
  std::int32_t int32(int column) { return static_cast<std::int32_t>(int64(column)); }

 private:
  void check(int rc) {
    if (rc != SQLITE_OK) fail(db_, "cannot bind parameter");
  }

  sqlite3* db_;
  sqlite3_stmt* statement_;
};

// A transaction that rolls back unless committed. Writes take the write lock at the
// start (IMMEDIATE) so that they never fail half-way on a lock upgrade.
class Transaction {
 public:
  enum class Kind { read, write };
  // If BEGIN fails, the constructor throws and the destructor never runs, so no ROLLBACK is sent
  // for a transaction that did not start. DEFERRED takes its snapshot at the first read, not here.
  Transaction(SqliteStore::Connection& connection, Kind kind) : connection_(connection) {
    Query(connection_, kind == Kind::write ? "BEGIN IMMEDIATE" : "BEGIN DEFERRED").run();
  }
  // The exception is caught because one leaving a destructor would end the process.
  ~Transaction() {
    if (done_) return;
    try {
      Query(connection_, "ROLLBACK").run();
    } catch (const StoreError&) {
      // Nothing more to undo: SQLite has already rolled back after the failure.
    }
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // `done_` is set only after COMMIT has succeeded; when it throws, the destructor still rolls
  // back. For a read transaction this just gives up the snapshot.
  void commit() {
    Query(connection_, "COMMIT").run();
    done_ = true;
  }

 private:
  SqliteStore::Connection& connection_;
  bool done_ = false;
};

// The timeout belongs to the connection and not to the file, so each new connection, writer or
// reader, gets it before its first statement.
void apply_settings(SqliteStore::Connection& connection) {
  // A few seconds of waiting for a lock held by another process (a backup, the sqlite3
  // shell) before a statement reports busy.
  sqlite3_busy_timeout(connection.handle(), 5000);
}

}  // namespace

// A reader connection borrowed from the pool and given back when the lease ends.
class SqliteStore::ReaderLease {
 public:
  ReaderLease(SqliteStore& store, std::unique_ptr<Connection> connection)
      : store_(store), connection_(std::move(connection)) {}
  // The connection returns to the pool with its prepared statements, ready for the next reader. A
  // lease must be declared before the queries that use it: they are then destroyed first and reset
  // their statements, so that a connection in the pool holds no snapshot. A lease that was moved
  // from has nothing to give back.
  ~ReaderLease() {
    if (!connection_) return;
    std::lock_guard lock(store_.readers_mutex_);
    store_.idle_readers_.push_back(std::move(connection_));
  }
  ReaderLease(ReaderLease&& other) noexcept
      : store_(other.store_), connection_(std::move(other.connection_)) {}
  ReaderLease(const ReaderLease&) = delete;
  ReaderLease& operator=(const ReaderLease&) = delete;

  Connection& operator*() { return *connection_; }

 private:
  SqliteStore& store_;
  std::unique_ptr<Connection> connection_;
};

// The order matters. The writer opens first because it creates the file, which the readers open
// read-only; the settings and the schema steps then run on the calling thread. The writer thread
// starts last, and from then on the write connection is its own until the destructor has joined
// it.
SqliteStore::SqliteStore(const std::string& path) : path_(path) {
  writer_ = std::make_unique<Connection>(path_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  apply_settings(*writer_);
  {
    Query mode(*writer_, "PRAGMA journal_mode=WAL");
    if (!mode.step() || mode.text(0) != "wal") {
      throw StoreError("cannot switch database " + path_ + " to WAL mode");
    }
  }
  // FULL: every commit reaches the disk before the request that made it is acknowledged.
  writer_->run_script("PRAGMA synchronous=FULL;");
  migrate();
  writer_thread_ = std::thread([this] { run_writer(); });
}

// `stopping_` is set under the queue's lock so that the writer cannot miss it between its check
// and its sleep. From then on submit() and post() refuse, while the jobs already queued are still
// written before the thread ends. Only after the join may the connections be closed.
SqliteStore::~SqliteStore() {
  {
    std::lock_guard lock(queue_mutex_);
    stopping_ = true;
  }
  queue_ready_.notify_all();
  if (writer_thread_.joinable()) writer_thread_.join();
  // Readers first: the last connection to close checkpoints the WAL into the file.
  idle_readers_.clear();
  writer_.reset();
}

// Queues a change and blocks until its batch has been committed or has failed. The job lives on
// this stack and the queue holds its address, which works because this function does not return
// before `done` is set. It must not be called on the writer thread, for example from a job's
// `finished`: the thread would wait for itself.
void SqliteStore::submit(std::function<void(Connection&)> change) {
  WriteJob job;
  job.run = std::move(change);
  // One lock covers the check and the push, so that no job can enter the queue after the store has
  // begun to stop; the writer would perhaps have gone by then and the caller would wait for ever.
  std::unique_lock lock(queue_mutex_);
  if (stopping_) throw StoreError("store is closing");
  queue_.push_back(&job);
  queue_ready_.notify_one();
  job.committed.wait(lock, [&] { return job.done; });
  // Throws on the caller's thread what the change itself threw on the writer's, or the failure
  // that took down the whole batch.
  if (job.error) std::rethrow_exception(job.error);
}

// Queues a job without waiting. The job needs its `finished` set and must stay alive until that is
// called. If this throws, the job was not queued and still belongs to the caller.
void SqliteStore::post(WriteJob& job) {
  {
    std::lock_guard lock(queue_mutex_);
    if (stopping_) throw StoreError("store is closing");
    queue_.push_back(&job);
  }
  // The job must not be touched from here on: once the lock is released, the writer may already
  // have run and ended it.
  queue_ready_.notify_one();
}

// The loop of the writer thread: it takes what is queued, commits it as one transaction and then
// tells the callers. Jobs that arrive during a commit gather in the queue and share the next one.
// With 300 jobs waiting, the first round writes 256 and the second the other 44.
void SqliteStore::run_writer() {
  // Enough to share one sync among every request the server can have in flight.
  constexpr std::size_t kMaxBatch = 256;
  std::vector<WriteJob*> batch;
  while (true) {
    {
      std::unique_lock lock(queue_mutex_);
      queue_ready_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // The wait ends with an empty queue only when the store is stopping; with jobs left, the
      // loop keeps writing them first.
      if (queue_.empty()) return;  // stopping, and nothing left to write
      while (!queue_.empty() && batch.size() < kMaxBatch) {
        batch.push_back(queue_.front());
        queue_.pop_front();
      }
    }
    // Runs without the lock, so that callers can queue further jobs while this batch waits for the
    // disk.
    run_batch(batch);
    // The jobs nobody waits for end here, outside the lock (what they call may take time);
    // they are taken out first, since the waiting callers may return once woken.
    std::vector<WriteJob*> unwaited;
    {
      // Each caller is woken under the lock: once `done` is seen it may return and end
      // its job, wake-up included.
      std::lock_guard lock(queue_mutex_);
      for (WriteJob* job : batch) {
        // A job with `finished` has no caller asleep on `committed`, so it is kept for the second
        // loop and its `done` stays unset.
        if (job->finished) {
          unwaited.push_back(job);
          continue;
        }
        job->done = true;
        job->committed.notify_one();
      }
    }
    for (WriteJob* job : unwaited) {
      // The function is moved out of the job before it is called because the call may destroy the
      // job, as the one set in create_room_later() does; a function still stored there would be
      // destroyed while running.
      auto finished = std::move(job->finished);
      finished(*job);
    }
    // The pointers may be dangling by now, as the jobs have been handed back to their owners.
    batch.clear();
  }
}

// Runs the jobs in one transaction, each within a savepoint, so that one that fails undoes only
// its own changes. If the second of three throws, the first and the third are still stored, and
// only the second gets an error. Nothing is thrown to the caller: every outcome is left in the
// jobs.
void SqliteStore::run_batch(const std::vector<WriteJob*>& batch) {
  try {
    Transaction transaction(*writer_, Transaction::Kind::write);
    for (WriteJob* job : batch) {
      Query(*writer_, "SAVEPOINT job").run();
      try {
        job->run(*writer_);
      } catch (...) {
        job->error = std::current_exception();
        // ROLLBACK TO undoes the job but leaves its savepoint open, which is why the RELEASE below
        // runs in both cases. After some failures, a full disk for instance, SQLite may have ended
        // the whole transaction; this statement then fails too, and the outer handler fails the
        // batch.
        Query(*writer_, "ROLLBACK TO job").run();
      }
      Query(*writer_, "RELEASE job").run();
    }
    // The single commit, and with it the single wait for the disk, that all jobs of the batch
    // share.
    transaction.commit();
  } catch (...) {
    // The transaction is rolled back: nothing of this batch was stored.
    const std::exception_ptr failure = std::current_exception();
    for (WriteJob* job : batch) {
      // A job that failed by itself keeps its own, more exact error; the others get the one that
      // stopped the batch, even if their changes had run without trouble.
      if (!job->error) job->error = failure;
    }
  }
}

// Brings the file to the current version, one transaction for each step. The raised version number
// is committed together with the step's changes, so a crash leaves the file at a whole version and
// the next start goes on from there. A file at version 2 gets kMigrations[2] and then
// kMigrations[3], and ends at version 4.
void SqliteStore::migrate() {
  {
    // A new file starts at version 0. The row is inserted only into an empty table, so there is
    // one row however often this runs.
    Transaction transaction(*writer_, Transaction::Kind::write);
    writer_->run_script(
        "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL);"
        "INSERT INTO schema_version (version)"
        "  SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM schema_version);");
    transaction.commit();
  }
  std::int64_t version = 0;
  {
    Query query(*writer_, "SELECT version FROM schema_version");
    if (query.step()) version = query.int64(0);
  }
  // Refused before any step is run: a file with a higher number has been through schema steps that
  // this server does not have.
  if (version > kSchemaVersion || version < 0) {
    throw StoreError("database " + path_ + " has schema version " + std::to_string(version) +
                     "; this server knows versions up to " + std::to_string(kSchemaVersion));
  }
  for (; version < kSchemaVersion; ++version) {
    Transaction transaction(*writer_, Transaction::Kind::write);
    writer_->run_script(kMigrations[version]);
    Query(*writer_, "UPDATE schema_version SET version = ?1").bind(1, version + 1).run();
    transaction.commit();
  }
  // Runs at every start and not only after the step that adds the column. It finds little to do
  // later: only the names still without a folded form are tried again.
  fold_bound_names();
}

// Names bound before names were compared folded get their folded form. Where two of them
// fold alike, the first keeps it and the others none: each still signs in with its own key,
// and no new name can take their form.
void SqliteStore::fold_bound_names() {
  Transaction transaction(*writer_, Transaction::Kind::write);
  // The names are read completely before the first update, so that the table is not changed while
  // the query is still walking through it.
  std::vector<std::string> names;
  {
    // The rowid order is the order in which the names were bound, which decides who keeps a form
    // that two names share.
    Query unfolded(*writer_, "SELECT name FROM players WHERE folded IS NULL ORDER BY rowid");
    while (unfolded.step()) names.push_back(unfolded.text(0));
  }
  for (const std::string& name : names) {
    const auto folded = folded_name(name);
    if (!folded) continue;
    // OR IGNORE skips the row when another one already has this form, and its column stays NULL.
    // The unique index allows that for many rows, since SQLite does not count NULLs as equal.
    Query(*writer_, "UPDATE OR IGNORE players SET folded = ?2 WHERE name = ?1")
        .bind(1, name)
        .bind(2, *folded)
        .run();
  }
  transaction.commit();
}

// Takes an idle connection or opens a new one, so a read does not wait for another read to finish.
// The pool thus grows to the largest number of reads that ran at once and shrinks only when the
// store closes.
SqliteStore::ReaderLease SqliteStore::lease_reader() {
  {
    std::lock_guard lock(readers_mutex_);
    if (!idle_readers_.empty()) {
      auto connection = std::move(idle_readers_.back());
      idle_readers_.pop_back();
      return ReaderLease(*this, std::move(connection));
    }
  }
  // Opened after the lock is released, so that a slow open does not hold up the other readers.
  auto connection = std::make_unique<Connection>(path_, SQLITE_OPEN_READONLY);
  apply_settings(*connection);
  return ReaderLease(*this, std::move(connection));
}

// ---- Rooms ----

// Inserts `room` on the writer's connection unless its name is taken; the row's number.
RoomInsertion SqliteStore::insert_room(Connection& writer, const Room& room) {
  // DO NOTHING returns no row when the name is taken, and that is how the two cases are told
  // apart. The room already stored is left unchanged, whatever the new one contains.
  Query insert(writer,
               "INSERT INTO rooms (name, character_name, online_state, match_state, opponent,"
               " answer, correct_total, question_packet, start_time)"
               " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"
               " ON CONFLICT (name) DO NOTHING RETURNING id");
  insert.bind(1, room.name)
      .bind(2, room.character)
      .bind(3, std::int64_t{room.online})
      .bind(4, std::int64_t{room.in_match})
      .bind(5, room.opponent)
      .bind(6, room.answer)
      .bind(7, std::int64_t{room.correct})
      .bind(8, room.packet)
      .bind(9, std::int64_t{room.start_time});
  RoomInsertion result{Insertion::created, 0};
  if (insert.step()) {
    result.id = insert.int64(0);
    insert.run();
  } else {
    Query existing(writer, "SELECT id FROM rooms WHERE name = ?1");
    existing.bind(1, room.name);
    // Cannot happen while the insertion and this lookup share one transaction on the only
    // connection that writes; it guards against reading a number from a row that is not there.
    if (!existing.step()) throw StoreError("room vanished during registration");
    result = {Insertion::existed, existing.int64(0)};
  }
  return result;
}

RoomInsertion SqliteStore::create_room(const Room& room) {
  return write([&](Connection& writer) { return insert_room(writer, room); });
}

// The writer calls `done` with the insertion and an error pointer, after the commit. The insertion
// means something only when the error is null: a batch can fail after this job has filled it in.
// If the store is closing, post() throws here and `done` is not called.
void SqliteStore::create_room_later(const Room& room, RoomDone&& done) {
  // The job and what it needs live on the heap until the writer has run and ended it.
  struct Later {
    WriteJob job;
    Room room;
    RoomDone done;
    RoomInsertion insertion;
  };
  auto later = std::make_unique<Later>();
  // Copied, because the caller's room may be gone by the time the writer gets to it.
  later->room = room;
  later->done = std::move(done);
  // The two functions are stored inside the object they work on, so they hold a plain pointer; an
  // owning one would make the object own itself.
  Later* held = later.get();
  held->job.run = [held](Connection& writer) { held->insertion = insert_room(writer, held->room); };
  held->job.finished = [held](WriteJob& job) {
    // Takes the object back, so that it is freed when `done` has returned, or if it throws.
    const std::unique_ptr<Later> owned(held);
    owned->done(owned->insertion, job.error);
  };
  post(held->job);
  // Released only after post() has succeeded; had it thrown, `later` would still free the object.
  // The writer may have deleted it already by now, which does no harm, as release() just forgets
  // the pointer without following it.
  static_cast<void>(later.release());  // the writer owns it now
}

std::optional<Room> SqliteStore::find_room(std::string_view name) {
  auto reader = lease_reader();
  // The columns are read by position below, with the number last, at 9; a column added in the
  // middle shifts all reads after it.
  Query query(*reader,
              "SELECT name, character_name, online_state, match_state, opponent, answer,"
              " correct_total, question_packet, start_time, id FROM rooms WHERE name = ?1");
  query.bind(1, name);
  if (!query.step()) return std::nullopt;
  Room room;
  room.name = query.text(0);
  room.character = query.text(1);
  room.online = query.int32(2);
  room.in_match = query.int32(3);
  room.opponent = query.text(4);
  room.answer = query.text(5);
  room.correct = query.int32(6);
  room.packet = query.text(7);
  room.start_time = query.int32(8);
  room.id = query.int64(9);
  return room;
}

// The inner query picks the newest rooms in this state and the outer one puts them back in
// ascending order. With rooms 1 to 5 and a limit of 3, it picks 5, 4 and 3 and returns the names
// of 3, 4 and 5. The index on state and number serves the inner one without a sort.
std::vector<std::string> SqliteStore::list_room_names(std::int32_t online, std::size_t limit) {
  auto reader = lease_reader();
  Query query(*reader,
              "SELECT name FROM (SELECT id, name FROM rooms WHERE online_state = ?1"
              " ORDER BY id DESC LIMIT ?2) ORDER BY id");
  query.bind(1, std::int64_t{online});
  // SQLite takes a negative LIMIT as no limit at all, and a very large size_t would turn negative
  // in the cast, so it is capped first.
  query.bind(2, static_cast<std::int64_t>(
                    std::min<std::size_t>(limit, std::numeric_limits<std::int64_t>::max())));
  std::vector<std::string> names;
  while (query.step()) names.push_back(query.text(0));
  return names;
}

// ---- Accounts ----

std::optional<Account> SqliteStore::find_account(std::string_view name) {
  auto reader = lease_reader();
  Query query(*reader, "SELECT name, score FROM accounts WHERE name = ?1");
  query.bind(1, name);
  if (!query.step()) return std::nullopt;
  return Account{query.text(0), query.int64(1)};
}

// Creates the account or overwrites its score, even with a lower one; the last save to be written
// wins.
void SqliteStore::save_account(const Account& account) {
  write([&](Connection& writer) {
    Query(writer,
          "INSERT INTO accounts (name, score) VALUES (?1, ?2)"
          " ON CONFLICT (name) DO UPDATE SET score = excluded.score")
        .bind(1, account.name)
        .bind(2, account.score)
        .run();
  });
}

// Unlike save_account(), this leaves an existing account as it is and returns the stored one with
// its own score, so that the caller sees what is there instead of what it sent.
AccountInsertion SqliteStore::create_account(const Account& account) {
  return write([&](Connection& writer) {
    AccountInsertion result{Insertion::created, account};
    {
      Query insert(writer,
                   "INSERT INTO accounts (name, score) VALUES (?1, ?2)"
                   " ON CONFLICT (name) DO NOTHING RETURNING name");
      insert.bind(1, account.name).bind(2, account.score);
      const bool created = insert.step();
      if (created) insert.run();
      if (!created) {
        Query existing(writer, "SELECT name, score FROM accounts WHERE name = ?1");
        existing.bind(1, account.name);
        if (!existing.step()) throw StoreError("account vanished during creation");
        result = {Insertion::existed, {existing.text(0), existing.int64(1)}};
      }
    }
    return result;
  });
}

// ---- Games-services ----

namespace {

// The steps of the shared rules (store_rules.h) on the writer connection, inside its batch.
class SqliteSteps {
 public:
  // Holds only a reference to the connection, so it is made anew inside each job and must not
  // outlive it.
  explicit SqliteSteps(SqliteStore::Connection& writer) : writer_(writer) {}

  // The writer is the only one that changes the file: nothing else can change the row.
  std::optional<std::string> last_counter(std::string_view name) {
    // No value means that the name is not bound to a key; a bound name has at least the column's
    // default, '0'.
    Query player(writer_, "SELECT last_counter FROM players WHERE name = ?1");
    player.bind(1, name);
    if (!player.step()) return std::nullopt;
    return player.text(0);
  }
  void set_counter(std::string_view name, const std::string& counter) {
    Query(writer_, "UPDATE players SET last_counter = ?2 WHERE name = ?1")
        .bind(1, name)
        .bind(2, counter)
        .run();
  }
  std::optional<std::int64_t> best(std::string_view board, std::string_view name) {
    Query best(writer_, "SELECT best FROM scores WHERE board = ?1 AND name = ?2");
    best.bind(1, board).bind(2, name);
    if (!best.step()) return std::nullopt;
    return best.int64(0);
  }
  // Writes the score as given, without comparing it to the stored best; that is left to the
  // caller, which has best() for it.
  void set_best(std::string_view board, std::string_view name, std::int64_t score) {
    // Each write draws the next number of the sequence, and a later score therefore always gets a
    // higher one. If two players hold 500 points with the numbers 8 and 12, the one with 8 ranks
    // first. A new best replaces the old number too, so a player who improves to 500 stands behind
    // those already there.
    std::int64_t reached = 0;
    {
      Query sequence(writer_,
                     "UPDATE sequences SET value = value + 1 WHERE name = 'score_reached'"
                     " RETURNING value");
      if (!sequence.step()) throw StoreError("score sequence is missing");
      reached = sequence.int64(0);
      sequence.run();
    }
    Query(writer_,
          "INSERT INTO scores (board, name, best, reached) VALUES (?1, ?2, ?3, ?4)"
          " ON CONFLICT (board, name) DO UPDATE SET best = excluded.best,"
          " reached = excluded.reached")
        .bind(1, board)
        .bind(2, name)
        .bind(3, score)
        .bind(4, reached)
        .run();
  }

  // Refused by either unique key: the name itself, or its folded form.
  bool bind_if_free(std::string_view name, std::string_view folded,
                    std::string_view public_key_hex) {
    // ON CONFLICT without a column covers both unique keys. The result does not say which one
    // refused; bound_key() can tell afterwards whether the name itself is bound.
    Query insert(writer_,
                 "INSERT INTO players (name, public_key, folded) VALUES (?1, ?2, ?3)"
                 " ON CONFLICT DO NOTHING RETURNING name");
    insert.bind(1, name).bind(2, public_key_hex).bind(3, folded);
    const bool bound = insert.step();
    if (bound) insert.run();
    return bound;
  }
  std::optional<std::string> bound_key(std::string_view name) {
    Query existing(writer_, "SELECT public_key FROM players WHERE name = ?1");
    existing.bind(1, name);
    if (!existing.step()) return std::nullopt;
    return existing.text(0);
  }

  std::int64_t insert_duel_record(std::string_view owner, std::int64_t place,
                                  std::string_view text) {
    Query insert(
        writer_,
        "INSERT INTO duel_records (owner, place, record) VALUES (?1, ?2, ?3) RETURNING id");
    insert.bind(1, owner).bind(2, place).bind(3, text);
    if (!insert.step()) throw StoreError("duel record insertion returned nothing");
    const std::int64_t id = insert.int64(0);
    insert.run();
    return id;
  }
  // Keeps the newest `keep` records of this owner. With the numbers 10 to 14 and `keep` 3, the
  // offset skips 14, 13 and 12 and lands on 11, so 10 and 11 are deleted. With no more than `keep`
  // records the inner query is NULL, the comparison is not true and nothing is deleted.
  void prune_duel_records(std::string_view owner, std::size_t keep) {
    Query(writer_,
          "DELETE FROM duel_records WHERE owner = ?1 AND id <= (SELECT id FROM duel_records"
          " WHERE owner = ?1 ORDER BY id DESC LIMIT 1 OFFSET ?2)")
        .bind(1, owner)
        .bind(2, static_cast<std::int64_t>(keep))
        .run();
  }
  // False when this player already has a result for this record; the first one stays as it was.
  bool insert_duel_result(const DuelResultRow& result) {
    Query insert(writer_,
                 "INSERT INTO duel_results (record_id, owner, player, player_score, owner_score)"
                 " VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (record_id, player) DO NOTHING"
                 " RETURNING id");
    insert.bind(1, result.record_id)
        .bind(2, result.owner)
        .bind(3, result.player)
        .bind(4, std::int64_t{result.player_score})
        .bind(5, std::int64_t{result.owner_score});
    const bool inserted = insert.step();
    if (inserted) insert.run();
    return inserted;
  }
  // Works like prune_duel_records(), by the owner's results. find_duel_candidates() looks in the
  // same rows, so a result hides its record from a player only as long as it is kept.
  void prune_duel_results(std::string_view owner, std::size_t keep) {
    Query(writer_,
          "DELETE FROM duel_results WHERE owner = ?1 AND id <= (SELECT id FROM duel_results"
          " WHERE owner = ?1 ORDER BY id DESC LIMIT 1 OFFSET ?2)")
        .bind(1, owner)
        .bind(2, static_cast<std::int64_t>(keep))
        .run();
  }

 private:
  SqliteStore::Connection& writer_;
};

}  // namespace

// The shared rule does its lookups and its insertion within one job, so no other change can come
// between the check and the write. The same holds for the other decide_ functions.
Binding SqliteStore::bind_key(std::string_view name, std::string_view folded,
                              std::string_view public_key_hex) {
  return write([&](Connection& writer) {
    SqliteSteps steps(writer);
    return decide_binding(steps, name, folded, public_key_hex);
  });
}

// A name without a folded form is not found here, since NULL equals nothing; find_key() still
// finds it by its exact spelling.
std::optional<std::string> SqliteStore::find_name_by_folded(std::string_view folded) {
  auto reader = lease_reader();
  Query query(*reader, "SELECT name FROM players WHERE folded = ?1");
  query.bind(1, folded);
  if (!query.step()) return std::nullopt;
  return query.text(0);
}

// Replaces an earlier recovery key. False means that the name is not bound, and nothing was
// stored.
bool SqliteStore::set_recovery_key(std::string_view name, std::string_view recovery_key_hex) {
  return write([&](Connection& writer) {
    Query update(writer, "UPDATE players SET recovery_key = ?2 WHERE name = ?1 RETURNING name");
    update.bind(1, name).bind(2, recovery_key_hex);
    const bool found = update.step();
    if (found) update.run();
    return found;
  });
}

// No value stands for two cases: the name is not bound, or it is bound but has no recovery key
// yet.
std::optional<std::string> SqliteStore::find_recovery_key(std::string_view name) {
  auto reader = lease_reader();
  Query query(*reader,
              "SELECT recovery_key FROM players WHERE name = ?1 AND recovery_key IS NOT NULL");
  query.bind(1, name);
  if (!query.step()) return std::nullopt;
  return query.text(0);
}

// Replaces the key without asking for any proof; that has to be checked before the call. The
// counter goes back to '0' along with it, since otherwise the new key would have to go on from the
// old one's count, and the failed tries are forgotten. All of it is stored together or not at all.
bool SqliteStore::move_key(std::string_view name, std::string_view public_key_hex) {
  return write([&](Connection& writer) {
    Query update(
        writer,
        "UPDATE players SET public_key = ?2, last_counter = '0' WHERE name = ?1 RETURNING name");
    update.bind(1, name).bind(2, public_key_hex);
    const bool found = update.step();
    if (found) update.run();
    if (found) Query(writer, "DELETE FROM failed_moves WHERE name = ?1").bind(1, name).run();
    return found;
  });
}

// Drops this name's tries from before `forget_before`, adds the new one and returns how many are
// left, the new one included. With `forget_before` 6400, a try at 6399 is dropped and one at 6400
// still counts, the same limit that count_failed_moves() draws with its `since`.
std::int64_t SqliteStore::record_failed_move(std::string_view name, std::int64_t at,
                                             std::int64_t forget_before) {
  return write([&](Connection& writer) {
    Query(writer, "DELETE FROM failed_moves WHERE name = ?1 AND at < ?2")
        .bind(1, name)
        .bind(2, forget_before)
        .run();
    Query(writer, "INSERT INTO failed_moves (name, at) VALUES (?1, ?2)")
        .bind(1, name)
        .bind(2, at)
        .run();
    Query count(writer, "SELECT COUNT(*) FROM failed_moves WHERE name = ?1");
    count.bind(1, name);
    if (!count.step()) throw StoreError("failed move count returned nothing");
    return count.int64(0);
  });
}

// A second report with the same key, question and language changes nothing, not even its reason or
// text; the caller learns of it through already_stored.
ReportOutcome SqliteStore::record_report(const Report& report) {
  return write([&](Connection& writer) {
    Query insert(
        writer,
        "INSERT INTO reports (reporter_key, question, language, name, reason, text, version, at)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"
        " ON CONFLICT (reporter_key, question, language) DO NOTHING RETURNING question");
    insert.bind(1, report.key)
        .bind(2, std::int64_t{report.question})
        .bind(3, std::int64_t{report.language})
        .bind(4, report.name)
        .bind(5, report.reason)
        .bind(6, report.text)
        .bind(7, report.version)
        .bind(8, report.at);
    const bool stored = insert.step();
    if (stored) insert.run();
    return stored ? ReportOutcome::stored : ReportOutcome::already_stored;
  });
}

std::int64_t SqliteStore::count_reports_since(std::string_view key, std::int64_t since) {
  auto reader = lease_reader();
  Query count(*reader, "SELECT COUNT(*) FROM reports WHERE reporter_key = ?1 AND at >= ?2");
  count.bind(1, key).bind(2, since);
  if (!count.step()) throw StoreError("report count returned nothing");
  return count.int64(0);
}

// Reports on the same question and language stand together, oldest first. The key settles equal
// times, so the order is the same on each call. The columns are selected in the order of the
// fields filled below.
std::vector<Report> SqliteStore::list_reports() {
  auto reader = lease_reader();
  Query query(
      *reader,
      "SELECT reporter_key, name, question, language, reason, text, version, at FROM reports"
      " ORDER BY question, language, at, reporter_key");
  std::vector<Report> out;
  while (query.step()) {
    out.push_back({query.text(0), query.text(1), query.int32(2), query.int32(3), query.text(4),
                   query.text(5), query.text(6), query.int64(7)});
  }
  return out;
}

// Only counts. Old tries are removed when the next failure is recorded, so rows from before
// `since` may still be there and have to be left out here.
std::int64_t SqliteStore::count_failed_moves(std::string_view name, std::int64_t since) {
  auto reader = lease_reader();
  Query count(*reader, "SELECT COUNT(*) FROM failed_moves WHERE name = ?1 AND at >= ?2");
  count.bind(1, name).bind(2, since);
  if (!count.step()) throw StoreError("failed move count returned nothing");
  return count.int64(0);
}

std::optional<std::string> SqliteStore::find_key(std::string_view name) {
  auto reader = lease_reader();
  Query query(*reader, "SELECT public_key FROM players WHERE name = ?1");
  query.bind(1, name);
  if (!query.step()) return std::nullopt;
  return query.text(0);
}

// The counter is stored as text because SQLite's integers are signed: 18446744073709551615, the
// largest unsigned 64-bit value, would not fit. Text that does not parse throws instead of passing
// for an unknown name.
std::optional<std::uint64_t> SqliteStore::find_counter(std::string_view name) {
  auto reader = lease_reader();
  Query query(*reader, "SELECT last_counter FROM players WHERE name = ?1");
  query.bind(1, name);
  if (!query.step()) return std::nullopt;
  const auto last = parse_unsigned_decimal(query.text(0));
  if (!last) throw StoreError("stored report counter is not a number");
  return *last;
}

// The counter and the score are read and written within one job, so two reports sent at the same
// time are decided one after the other.
ScoreOutcome SqliteStore::record_score(std::string_view board, std::string_view name,
                                       std::int64_t score, std::uint64_t counter) {
  return write([&](Connection& writer) {
    SqliteSteps steps(writer);
    return decide_score(steps, board, name, score, counter);
  });
}

Leaderboard SqliteStore::read_leaderboard(std::string_view board, std::string_view name,
                                          std::size_t limit) {
  auto reader = lease_reader();
  // One snapshot for the list and the own entry, so that they agree.
  Transaction transaction(*reader, Transaction::Kind::read);
  Leaderboard board_view;
  {
    Query top(*reader,
              "SELECT name, best FROM scores WHERE board = ?1"
              " ORDER BY best DESC, reached ASC LIMIT ?2");
    top.bind(1, board).bind(2, static_cast<std::int64_t>(limit));
    // The rank is the position in the list, so equal scores get different ranks, in the order in
    // which they were reached.
    std::int64_t rank = 0;
    while (top.step()) board_view.top.push_back({++rank, top.text(0), top.int64(1)});
  }
  std::int64_t best = 0;
  std::int64_t reached = 0;
  bool has_own = false;
  {
    Query own(*reader, "SELECT best, reached FROM scores WHERE board = ?1 AND name = ?2");
    own.bind(1, board).bind(2, name);
    if (own.step()) {
      has_own = true;
      best = own.int64(0);
      reached = own.int64(1);
    }
  }
  if (has_own) {
    // Counts the entries that stand before the own one, by the same order as the list above; the
    // two must be changed together. With 900, 700 (reached 5) and 700 (reached 9), the last has
    // two ahead and gets rank 3. The own entry is filled in whether or not it is in the list too.
    Query ahead(*reader,
                "SELECT COUNT(*) FROM scores WHERE board = ?1"
                " AND (best > ?2 OR (best = ?2 AND reached < ?3))");
    ahead.bind(1, board).bind(2, best).bind(3, reached);
    if (!ahead.step()) throw StoreError("rank count returned nothing");
    board_view.own = LeaderboardEntry{ahead.int64(0) + 1, std::string(name), best};
  }
  transaction.commit();
  return board_view;
}

// ---- Recorded duels ----

DuelRecordKept SqliteStore::record_duel(std::string_view owner, std::int64_t place,
                                        std::string_view text, std::uint64_t counter,
                                        std::size_t keep) {
  // The counter, the new record and the pruning go through one job, so a failure leaves none of
  // them half done.
  return write([&](Connection& writer) {
    SqliteSteps steps(writer);
    return decide_duel_record(steps, owner, place, text, counter, keep);
  });
}

std::optional<DuelRecordRow> SqliteStore::find_duel_record(std::int64_t id) {
  auto reader = lease_reader();
  Query query(*reader, "SELECT id, owner, place, record FROM duel_records WHERE id = ?1");
  query.bind(1, id);
  if (!query.step()) return std::nullopt;
  return DuelRecordRow{query.int64(0), query.text(1), query.int64(2), query.text(3)};
}

// Looks for up to `each_side` records in either direction, so at most twice that many come back.
// With places 10, 20, 30 and 40, a drawn place of 25 and `each_side` 1, these are 30 and 20. A
// record exactly at the place belongs to the upper range alone and cannot appear twice. The
// asker's own records are left out.
std::vector<DuelRecordRow> SqliteStore::find_duel_candidates(std::int64_t place,
                                                             std::string_view asker,
                                                             std::size_t each_side) {
  auto reader = lease_reader();
  // Two ranges of the index on places, one up and one down from the drawn place, without the
  // records the asker has played already (their result's unique key finds each in one seek): a
  // game played once is known by heart.
  Query query(
      *reader,
      "SELECT id, owner, place, record FROM (SELECT id, owner, place, record"
      " FROM duel_records r WHERE place >= ?1 AND owner <> ?2"
      " AND NOT EXISTS (SELECT 1 FROM duel_results p WHERE p.record_id = r.id AND p.player = ?2)"
      " ORDER BY place LIMIT ?3)"
      " UNION ALL"
      " SELECT id, owner, place, record FROM (SELECT id, owner, place, record"
      " FROM duel_records r WHERE place < ?1 AND owner <> ?2"
      " AND NOT EXISTS (SELECT 1 FROM duel_results p WHERE p.record_id = r.id AND p.player = ?2)"
      " ORDER BY place DESC LIMIT ?3)");
  query.bind(1, place).bind(2, asker).bind(3, static_cast<std::int64_t>(each_side));
  std::vector<DuelRecordRow> rows;
  while (query.step()) {
    rows.push_back({query.int64(0), query.text(1), query.int64(2), query.text(3)});
  }
  return rows;
}

DuelResultOutcome SqliteStore::record_duel_result(const DuelResultRow& result,
                                                  std::uint64_t counter, std::size_t keep) {
  return write([&](Connection& writer) {
    SqliteSteps steps(writer);
    return decide_duel_result(steps, result, counter, keep);
  });
}

// `since` is the number of a result, not of a record, and is itself excluded. If more than `limit`
// are newer, the oldest of them are left out: after 10, with 11 to 15 stored and a limit of 3, the
// answer is 13, 14 and 15, in ascending order.
std::vector<DuelResultRow> SqliteStore::list_duel_results(std::string_view owner,
                                                          std::int64_t since, std::size_t limit) {
  auto reader = lease_reader();
  Query query(*reader,
              "SELECT id, record_id, owner, player, player_score, owner_score FROM"
              " (SELECT id, record_id, owner, player, player_score, owner_score FROM duel_results"
              " WHERE owner = ?1 AND id > ?2 ORDER BY id DESC LIMIT ?3) ORDER BY id");
  query.bind(1, owner).bind(2, since).bind(3, static_cast<std::int64_t>(limit));
  std::vector<DuelResultRow> rows;
  while (query.step()) {
    rows.push_back({query.int64(0), query.int64(1), query.text(2), query.text(3), query.int32(4),
                    query.int32(5)});
  }
  return rows;
}

}  // namespace quillmere::server
