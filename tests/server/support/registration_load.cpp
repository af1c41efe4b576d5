// RegistrationLoad: see registration_load.h.
#include "registration_load.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "database.h"
#include "fixture.h"

namespace quillmere::test {

// Starts one thread per client, and each registers its names one after another, filing
// acknowledged replies under its client number and tallying refusals and other failures. The
// tallies, the failure texts and the resume flag share one mutex and one condition variable, on
// which both the waiting test and the paused clients sleep. A test waits for a tally, lets paused
// clients go on if needed, joins, and only then collects the replies. The two checks at the end
// compare those replies with the rows in the database.
RegistrationLoad::RegistrationLoad(std::vector<std::uint16_t> ports, Namer namer, OnFailure on_failure)
    : namer_(std::move(namer)), on_failure_(on_failure) {
  // Sized before the first thread starts, so the outer vector never moves while clients append to
  // their own entries.
  answers_.resize(kClients);
  for (int client = 0; client < kClients; ++client) {
    // With two ports, client 3 gets ports[1]. `ports` must not be empty, as its size is the
    // divisor.
    const std::uint16_t port = ports[static_cast<std::size_t>(client) % ports.size()];
    threads_.emplace_back([this, port, client] { run_client(port, client); });
  }
}

RegistrationLoad::~RegistrationLoad() {
  // Without this, clients paused after a refusal would hold up the join until their 60 seconds ran
  // out.
  resume();
  join();
}

void RegistrationLoad::run_client(std::uint16_t port, int client) {
  constexpr auto kResumeLimit = std::chrono::seconds(60);
  // A database that never comes back must not keep a client asking for ever.
  constexpr int kMaxRefusalsInARow = 2000;
  int refusals_in_a_row = 0;
  for (int index = 0; index < kPerClient;) {
    const std::string name = namer_(client, index);
    const auto answer = post_form(port, "/Quillmere/OlusturData.php", registration(name));
    std::unique_lock lock(mutex_);
    if (answer && answer->status == 200) {
      answers_[client].emplace_back(name, answer->body);
      ++acknowledged_;
      ++index;
      refusals_in_a_row = 0;
      progress_.notify_all();
      continue;
    }
    // A 503 with any other body counts as another failure and ends the client, even under
    // wait_and_retry.
    const bool refused = answer && answer->status == 503 && answer->body == "storage unavailable";
    ++(refused ? unavailable_ : other_failures_);
    if (!refused) {
      failures_.push_back(name + ": " +
                          (answer ? std::to_string(answer->status) + " " + answer->body : std::string("no answer")));
    }
    progress_.notify_all();
    if (on_failure_ == OnFailure::stop || !refused) return;
    if (++refusals_in_a_row > kMaxRefusalsInARow) return;
    // The mutex is released during the wait. `index` has not moved, so the same name is sent
    // again. Since resumed_ is never cleared, refusals after resume() pass straight through here,
    // and only the count in a row bounds them.
    if (!progress_.wait_for(lock, kResumeLimit, [this] { return resumed_; })) return;
  }
}

bool RegistrationLoad::wait_for_acknowledged(int count, std::chrono::seconds limit) {
  std::unique_lock lock(mutex_);
  return progress_.wait_for(lock, limit, [&] { return acknowledged_ >= count; });
}

bool RegistrationLoad::wait_for_unavailable(int count, std::chrono::seconds limit) {
  std::unique_lock lock(mutex_);
  return progress_.wait_for(lock, limit, [&] { return unavailable_ >= count; });
}

void RegistrationLoad::resume() {
  {
    std::lock_guard lock(mutex_);
    resumed_ = true;
  }
  progress_.notify_all();
}

void RegistrationLoad::join() {
  for (auto& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
}

std::vector<std::pair<std::string, std::string>> RegistrationLoad::all_answers() const {
  std::vector<std::pair<std::string, std::string>> all;
  // Takes no lock, so the client threads must have ended.
  for (const auto& client : answers_) all.insert(all.end(), client.begin(), client.end());
  return all;
}

int RegistrationLoad::acknowledged() const {
  std::lock_guard lock(mutex_);
  return acknowledged_;
}

int RegistrationLoad::unavailable() const {
  std::lock_guard lock(mutex_);
  return unavailable_;
}

int RegistrationLoad::other_failures() const {
  std::lock_guard lock(mutex_);
  return other_failures_;
}

std::string RegistrationLoad::failures() const {
  std::lock_guard lock(mutex_);
  std::string text;
  for (const std::string& failure : failures_) text += failure + "\n";
  return text;
}

std::size_t expect_each_name_raced_once(const RegistrationLoad& load, Database& db) {
  const auto answers = load.all_answers();
  EXPECT_EQ(answers.size(), static_cast<std::size_t>(RegistrationLoad::kClients * RegistrationLoad::kPerClient));
  std::map<std::string, std::vector<std::string>> by_name;
  for (const auto& [name, answer] : answers) by_name[name].push_back(answer);
  std::set<std::string> ids;
  for (const auto& [name, replies] : by_name) {
    if (replies.size() != 2u) {
      ADD_FAILURE() << name << " answered " << replies.size() << " times";
      continue;
    }
    const bool first_created = replies[0].rfind("created;", 0) == 0;
    const std::string& created = first_created ? replies[0] : replies[1];
    const std::string& existed = first_created ? replies[1] : replies[0];
    EXPECT_EQ(created.rfind("created;", 0), 0u) << name << ": " << replies[0] << " " << replies[1];
    EXPECT_EQ(existed.rfind("exists;", 0), 0u) << name << ": " << replies[0] << " " << replies[1];
    // The prefixes are 7 and 8 characters long: "exists;12" and "created;12" both leave "12", the
    // row both racers must name.
    EXPECT_EQ(existed.substr(7), created.substr(8)) << name;
    EXPECT_TRUE(ids.insert(created.substr(8)).second) << "row " << created << " given twice";
  }
  EXPECT_EQ(db.single("SELECT COUNT(*) FROM rooms"), std::to_string(by_name.size()));
  expect_all_present(db, answers);
  return by_name.size();
}

void expect_all_present(Database& db, const std::vector<std::pair<std::string, std::string>>& acknowledged) {
  // A multiset keeps duplicates, so a name stored twice counts 2 and fails the check; a set would
  // hide it.
  std::multiset<std::string> stored;
  for (const std::string& name : db.rows("SELECT name FROM rooms")) stored.insert(name);
  for (const auto& [name, answer] : acknowledged) {
    EXPECT_EQ(stored.count(name), 1u) << name << " acknowledged with " << answer;
  }
}

}  // namespace quillmere::test
