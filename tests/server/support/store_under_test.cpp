// StoreUnderTest and PostgresCluster: see store_under_test.h. QUILLMERE_PG_CLUSTER (the
// path of scripts/pg-cluster) comes from the build.
#include "store_under_test.h"

#include <libpq-fe.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace quillmere::test {

namespace fs = std::filesystem;

namespace {

// Gives each test its own store: a file path for SQLite, or a new database whose conninfo is
// derived from that of the cluster. SQL for creating and dropping goes through run_admin(), which
// opens a connection for each command, while a private cluster is driven through the script in
// cluster_command(). Failures while setting up throw, so that a test does not run against the
// wrong store; failures while tearing down are ignored.
std::string read_line(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  if (!in || !std::getline(in, line) || line.empty()) {
    throw std::runtime_error("cannot read the PostgreSQL conninfo from " + file.string() +
                             " (is the cluster of the test run up?)");
  }
  return line;
}

void run_admin(const std::string& admin_conninfo, const std::string& sql) {
  PGconn* connection = PQconnectdb(admin_conninfo.c_str());
  if (PQstatus(connection) != CONNECTION_OK) {
    // The text is copied before PQfinish, which frees the buffer it lies in. PQfinish is needed
    // even after a failed connection.
    const std::string message = PQerrorMessage(connection);
    PQfinish(connection);
    throw std::runtime_error("cannot connect to the test cluster: " + message);
  }
  PGresult* result = PQexec(connection, sql.c_str());
  // Only commands that return no rows pass; a SELECT would end in PGRES_TUPLES_OK and be reported
  // as an error.
  const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
  const std::string message = PQresultErrorMessage(result);
  PQclear(result);
  PQfinish(connection);
  if (!ok) throw std::runtime_error(sql + ": " + message);
}

// Runs scripts/pg-cluster with `command` on `folder`; true when it succeeded.
bool cluster_command(const std::string& command, const fs::path& folder) {
  const std::string line =
      std::string("'") + QUILLMERE_PG_CLUSTER + "' " + command + " '" + folder.string() + "' >/dev/null";
  return std::system(line.c_str()) == 0;
}

}  // namespace

bool testing_postgres() {
  const char* file = std::getenv("QUILLMERE_TEST_POSTGRES");
  // A variable that is set but empty counts as not set.
  return file && *file;
}

std::string create_database(const std::string& admin_conninfo, const std::string& name) {
  // The name is made by the tests (letters, digits, "_"), never outside input.
  run_admin(admin_conninfo, "CREATE DATABASE " + name);
  // Only the database part changes: ".../postgres?x=1" with the name test_42_0 becomes
  // ".../test_42_0?x=1". The question mark in the search keeps a user called postgres from
  // matching.
  const std::size_t path = admin_conninfo.find("/postgres?");
  if (path == std::string::npos) {
    throw std::runtime_error("unexpected conninfo form: expected .../postgres?...");
  }
  std::string target = admin_conninfo;
  target.replace(path, std::string("/postgres").size(), "/" + name);
  return target;
}

void drop_database(const std::string& admin_conninfo, const std::string& name) {
  // FORCE ends sessions that are still connected, which would otherwise make the drop fail.
  run_admin(admin_conninfo, "DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
}

StoreUnderTest::StoreUnderTest(const fs::path& folder) {
  if (!testing_postgres()) {
    // admin_ stays empty here, which tells the destructor that there is no database to drop.
    target_ = (folder / "server.db").string();
    return;
  }
  admin_ = read_line(std::getenv("QUILLMERE_TEST_POSTGRES"));
  static std::atomic<int> counter{0};
  // The process id keeps test programs running side by side apart, and the counter keeps apart the
  // stores within one program.
  name_ = "test_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
  target_ = create_database(admin_, name_);
}

StoreUnderTest::~StoreUnderTest() {
  if (admin_.empty()) return;
  try {
    drop_database(admin_, name_);
  } catch (const std::exception&) {
    // The cluster is removed with the run; a database left behind goes with it.
  }
}

PostgresCluster::PostgresCluster() {
  std::string pattern = (fs::temp_directory_path() / "quillmere-pg-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  folder_ = pattern;
  // The cluster runs as an unprivileged user, who must be able to reach its folder.
  chmod(folder_.c_str(), 0711);
  // The destructor does not run when a constructor throws, so the folder is removed here.
  if (!cluster_command("start", folder_ / "cluster")) {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
    throw std::runtime_error("PostgreSQL did not start (see scripts/pg-cluster's message)");
  }
  conninfo_ = read_line(folder_ / "cluster" / "conninfo");
}

PostgresCluster::~PostgresCluster() {
  if (frozen_) thaw();
  cluster_command("destroy", folder_ / "cluster");
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

// conninfo_ is read once, in the constructor, and not again after a restart, so it stays valid
// only while the cluster keeps its port.
bool PostgresCluster::stop() { return cluster_command("stop", folder_ / "cluster"); }
bool PostgresCluster::start() { return cluster_command("start", folder_ / "cluster"); }

bool PostgresCluster::freeze() {
  frozen_ = true;
  return signal_all(SIGSTOP);
}

bool PostgresCluster::thaw() {
  frozen_ = false;
  return signal_all(SIGCONT);
}

// The postmaster's pid is the first line of its pid file; the backends and helpers are
// its children.
bool PostgresCluster::signal_all(int signal) {
  const std::string first = read_line(folder_ / "cluster" / "data" / "postmaster.pid");
  const pid_t postmaster = static_cast<pid_t>(std::atol(first.c_str()));
  if (postmaster <= 0) return false;
  // The postmaster first, so that it starts no backend after the list below is made.
  bool all = kill(postmaster, signal) == 0;
  std::vector<pid_t> processes;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // "pid (command) state ppid ...": the command may hold spaces and parentheses.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    long parent = 0;
    if (std::sscanf(line.c_str() + close + 1, " %c %ld", &state, &parent) != 2) continue;
    if (parent == postmaster) processes.push_back(static_cast<pid_t>(std::atol(name.c_str())));
  }
  // A backend that ended after the list was made needs no signal.
  for (const pid_t pid : processes) all = (kill(pid, signal) == 0 || errno == ESRCH) && all;
  return all;
}

}  // namespace quillmere::test
