// Load and faults: many clients registering at once, the server killed with SIGKILL in
// the middle of that, and a SIGTERM under load. No acknowledged registration is ever lost
// or stored twice, and the file stays sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "database.h"
#include "fixture.h"
#include "registration_load.h"

namespace quillmere::test {
namespace {

constexpr int kClients = RegistrationLoad::kClients;
constexpr int kPerClient = RegistrationLoad::kPerClient;

std::vector<std::string> split_list(const std::string& list) {
  std::vector<std::string> names;
  std::size_t start = 0;
  for (std::size_t end; (end = list.find(';', start)) != std::string::npos; start = end + 1) {
    names.push_back(list.substr(start, end - start));
  }
  EXPECT_EQ(start, list.size()) << "the list ends with ';'";
  return names;
}

using LoadAndFaults = ServerTest;

TEST_F(LoadAndFaults, ConcurrentRegistrationsAreEachStoredExactlyOnce) {
  // Clients c and c + 25 register the same names at the same time, so every name is
  // raced by two clients: one must be told "created", the other "exists", same row.
  RegistrationLoad load({port()}, [](int client, int index) {
    return "L" + std::to_string(client % (kClients / 2)) + "-" + std::to_string(index);
  });
  load.join();
  Database db(database());
  const std::size_t names = expect_each_name_raced_once(load, db);

  // The list holds the 1,000 rooms registered last (the default limit), oldest first.
  const auto listed = split_list(list_players());
  auto newest = db.rows("SELECT name FROM rooms ORDER BY id DESC LIMIT 1000");
  std::reverse(newest.begin(), newest.end());
  EXPECT_EQ(listed, newest);
  // SQLite numbers rows one after the other; PostgreSQL may skip a number when two
  // registrations of one name race (the identity is drawn before the unique key refuses).
  if (!db.postgres()) {
    EXPECT_EQ(db.single("SELECT MIN(id) || '-' || MAX(id) FROM rooms"), "1-" + std::to_string(names));
  }
}

TEST_F(LoadAndFaults, KillDuringLoadLosesNoAcknowledgedRegistration) {
  std::vector<std::pair<std::string, std::string>> acknowledged;
  {
    RegistrationLoad load(
        {port()}, [](int client, int index) { return "K" + std::to_string(client) + "-" + std::to_string(index); });
    ASSERT_TRUE(load.wait_for_acknowledged(2000, std::chrono::seconds(60)));
    const auto status = server_->stop(SIGKILL);
    ASSERT_TRUE(status && WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL);
    load.join();
    acknowledged = load.all_answers();
  }
  ASSERT_GE(acknowledged.size(), 2000u);
  ASSERT_LT(acknowledged.size(), static_cast<std::size_t>(kClients * kPerClient))
      << "the kill came after the load had finished";

  start();
  Database db(database());
  if (!db.postgres()) {
    EXPECT_EQ(db.single("PRAGMA integrity_check"), "ok");
  }
  expect_all_present(db, acknowledged);
  // The restarted server serves them too, and carries on numbering.
  const auto& [name, answer] = acknowledged[acknowledged.size() / 2];
  EXPECT_EQ(query_room(name).rfind(name + ";" + name + ";1;0;", 0), 0u);
  EXPECT_EQ(register_room(name), "exists;" + answer.substr(8));
  const auto highest = std::stoll(db.single("SELECT MAX(id) FROM rooms"));
  const std::string after = register_room("AfterRestart");
  ASSERT_EQ(after.rfind("created;", 0), 0u) << after;
  EXPECT_GT(std::stoll(after.substr(8)), highest);
  if (!db.postgres()) {
    EXPECT_EQ(after, "created;" + std::to_string(highest + 1) + ";");
  }
}

TEST_F(LoadAndFaults, TermDuringLoadStopsCleanlyAndKeepsAcknowledgedRegistrations) {
  std::vector<std::pair<std::string, std::string>> acknowledged;
  {
    RegistrationLoad load(
        {port()}, [](int client, int index) { return "T" + std::to_string(client) + "-" + std::to_string(index); });
    ASSERT_TRUE(load.wait_for_acknowledged(1000, std::chrono::seconds(60)));
    stop();
    load.join();
    acknowledged = load.all_answers();
  }
  EXPECT_NE(server_->log().find("stopped"), std::string::npos);
  Database db(database());
  if (!db.postgres()) {
    EXPECT_FALSE(fs::exists(database() + "-wal")) << "the WAL was checkpointed on close";
    EXPECT_EQ(db.single("PRAGMA integrity_check"), "ok");
  }
  expect_all_present(db, acknowledged);
}

}  // namespace
}  // namespace quillmere::test
