// Load and faults: many clients registering at once, the server killed with SIGKILL in
// the middle of that, and a SIGTERM under load. No acknowledged registration is ever lost
// or stored twice, and the file stays sound.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "database.h"
#include "fixture.h"

namespace quillmere::test {
namespace {

constexpr int kClients = 50;
constexpr int kPerClient = 200;

// Clients registering rooms in parallel. Each client stops at its first failed request
// (the server went away) or after kPerClient registrations.
class RegistrationLoad {
 public:
  using Namer = std::function<std::string(int client, int index)>;

  RegistrationLoad(std::uint16_t port, Namer namer) {
    answers_.resize(kClients);
    for (int client = 0; client < kClients; ++client) {
      threads_.emplace_back([this, port, namer, client] {
        for (int index = 0; index < kPerClient; ++index) {
          const std::string name = namer(client, index);
          const auto answer = post_form(port, "/Quillmere/OlusturData.php", registration(name));
          if (!answer || answer->status != 200) break;
          answers_[client].emplace_back(name, answer->body);
          {
            std::lock_guard lock(mutex_);
            ++acknowledged_;
          }
          progress_.notify_all();
        }
      });
    }
  }
  ~RegistrationLoad() { join(); }

  // Waits (bounded) until at least `count` registrations were acknowledged.
  bool wait_for_acknowledged(int count, std::chrono::seconds limit) {
    std::unique_lock lock(mutex_);
    return progress_.wait_for(lock, limit, [&] { return acknowledged_ >= count; });
  }

  void join() {
    for (auto& thread : threads_) {
      if (thread.joinable()) thread.join();
    }
  }

  // (name, answer) of every acknowledged registration; call after join().
  std::vector<std::pair<std::string, std::string>> all_answers() const {
    std::vector<std::pair<std::string, std::string>> all;
    for (const auto& client : answers_) all.insert(all.end(), client.begin(), client.end());
    return all;
  }

 private:
  std::vector<std::vector<std::pair<std::string, std::string>>> answers_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable progress_;
  int acknowledged_ = 0;
};

std::vector<std::string> split_list(const std::string& list) {
  std::vector<std::string> names;
  std::size_t start = 0;
  for (std::size_t end; (end = list.find(';', start)) != std::string::npos; start = end + 1) {
    names.push_back(list.substr(start, end - start));
  }
  EXPECT_EQ(start, list.size()) << "the list ends with ';'";
  return names;
}

// Every acknowledged name is in the database exactly once.
void expect_all_present(Database& db, const std::vector<std::pair<std::string, std::string>>& acked) {
  std::multiset<std::string> stored;
  for (const std::string& name : db.rows("SELECT name FROM rooms")) stored.insert(name);
  for (const auto& [name, answer] : acked) {
    EXPECT_EQ(stored.count(name), 1u) << name << " acknowledged with " << answer;
  }
}

using LoadAndFaults = ServerTest;

TEST_F(LoadAndFaults, ConcurrentRegistrationsAreEachStoredExactlyOnce) {
  // Clients c and c + 25 register the same names at the same time, so every name is
  // raced by two clients: one must be told "created", the other "exists", same row.
  RegistrationLoad load(port(), [](int client, int index) {
    return "L" + std::to_string(client % (kClients / 2)) + "-" + std::to_string(index);
  });
  load.join();
  const auto answers = load.all_answers();
  ASSERT_EQ(answers.size(), static_cast<std::size_t>(kClients * kPerClient));

  std::map<std::string, std::vector<std::string>> by_name;
  for (const auto& [name, answer] : answers) by_name[name].push_back(answer);
  std::set<std::string> ids;
  for (const auto& [name, replies] : by_name) {
    ASSERT_EQ(replies.size(), 2u) << name;
    const bool first_created = replies[0].rfind("created;", 0) == 0;
    const std::string& created = first_created ? replies[0] : replies[1];
    const std::string& existed = first_created ? replies[1] : replies[0];
    ASSERT_EQ(created.rfind("created;", 0), 0u) << name << ": " << replies[0] << " " << replies[1];
    ASSERT_EQ(existed.rfind("exists;", 0), 0u) << name << ": " << replies[0] << " " << replies[1];
    const std::string id = created.substr(8);
    EXPECT_EQ(existed.substr(7), id) << name;
    EXPECT_TRUE(ids.insert(id).second) << "row " << id << " given twice";
  }

  const auto listed = split_list(list_players());
  const std::set<std::string> unique(listed.begin(), listed.end());
  EXPECT_EQ(listed.size(), by_name.size());
  EXPECT_EQ(unique.size(), by_name.size());
  Database db(database());
  EXPECT_EQ(db.single("SELECT COUNT(*) FROM rooms"), std::to_string(by_name.size()));
  EXPECT_EQ(db.single("SELECT MIN(id) || '-' || MAX(id) FROM rooms"),
            "1-" + std::to_string(by_name.size()));
  expect_all_present(db, answers);
}

TEST_F(LoadAndFaults, KillDuringLoadLosesNoAcknowledgedRegistration) {
  std::vector<std::pair<std::string, std::string>> acknowledged;
  {
    RegistrationLoad load(port(), [](int client, int index) {
      return "K" + std::to_string(client) + "-" + std::to_string(index);
    });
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
  EXPECT_EQ(db.single("PRAGMA integrity_check"), "ok");
  expect_all_present(db, acknowledged);
  // The restarted server serves them too, and carries on numbering.
  const auto& [name, answer] = acknowledged[acknowledged.size() / 2];
  EXPECT_EQ(query_room(name).rfind(name + ";" + name + ";1;0;", 0), 0u);
  EXPECT_EQ(register_room(name), "exists;" + answer.substr(8));
  const auto count = std::stoll(db.single("SELECT COUNT(*) FROM rooms"));
  EXPECT_EQ(register_room("AfterRestart"), "created;" + std::to_string(count + 1) + ";");
}

TEST_F(LoadAndFaults, TermDuringLoadStopsCleanlyAndKeepsAcknowledgedRegistrations) {
  std::vector<std::pair<std::string, std::string>> acknowledged;
  {
    RegistrationLoad load(port(), [](int client, int index) {
      return "T" + std::to_string(client) + "-" + std::to_string(index);
    });
    ASSERT_TRUE(load.wait_for_acknowledged(1000, std::chrono::seconds(60)));
    stop();
    load.join();
    acknowledged = load.all_answers();
  }
  EXPECT_NE(server_->log().find("stopped"), std::string::npos);
  EXPECT_FALSE(fs::exists(database().string() + "-wal")) << "the WAL was checkpointed on close";
  Database db(database());
  EXPECT_EQ(db.single("PRAGMA integrity_check"), "ok");
  expect_all_present(db, acknowledged);
}

}  // namespace
}  // namespace quillmere::test
