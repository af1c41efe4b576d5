// Which store the server tests run against. Without QUILLMERE_TEST_POSTGRES a test's
// server keeps a SQLite file in the test's folder. With it, the variable names the
// conninfo file of a running PostgreSQL cluster (CTest starts one for the whole run with
// "scripts/pg-cluster up"), and each test gets a database of its own in that cluster,
// dropped at the end. A named cluster that cannot be reached fails the test.
//
// PostgresCluster is a private cluster for a test that stops and starts the database.
#pragma once

#include <filesystem>
#include <string>

namespace quillmere::test {

// True when the tests run against PostgreSQL.
bool testing_postgres();

class StoreUnderTest {
 public:
  // The SQLite file is `folder`/server.db; the PostgreSQL database is created here.
  explicit StoreUnderTest(const std::filesystem::path& folder);
  ~StoreUnderTest();
  StoreUnderTest(const StoreUnderTest&) = delete;
  StoreUnderTest& operator=(const StoreUnderTest&) = delete;

  // The value of --db.
  const std::string& target() const { return target_; }

 private:
  std::string admin_;  // conninfo of the cluster's "postgres" database; empty for SQLite
  std::string name_;
  std::string target_;
};

// A fresh database in the cluster of `admin_conninfo`; its conninfo.
std::string create_database(const std::string& admin_conninfo, const std::string& name);
void drop_database(const std::string& admin_conninfo, const std::string& name);

class PostgresCluster {
 public:
  PostgresCluster();  // started; throws when it cannot start
  ~PostgresCluster();
  PostgresCluster(const PostgresCluster&) = delete;
  PostgresCluster& operator=(const PostgresCluster&) = delete;

  const std::string& conninfo() const { return conninfo_; }
  // Fast shutdown (clients are cut off) and start again on the same port; true on success.
  bool stop();
  bool start();
  // Stops the postmaster and every backend with SIGSTOP, as a database whose machine
  // froze or whose network dropped every packet: connections stay open and nothing
  // answers. thaw() (and the destructor) lets them run again. True when every process
  // of the cluster was signalled.
  bool freeze();
  bool thaw();

 private:
  bool signal_all(int signal);

  std::filesystem::path folder_;
  bool frozen_ = false;
  std::string conninfo_;
};

}  // namespace quillmere::test
