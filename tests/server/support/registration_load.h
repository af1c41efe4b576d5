// Clients registering duel rooms in parallel against one or several servers, for the
// load and fault tests: client c sends to the c-th port, round robin. Every wait is
// bounded; nothing here sleeps.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace quillmere::test {

class Database;

class RegistrationLoad {
 public:
  static constexpr int kClients = 50;
  static constexpr int kPerClient = 200;

  using Namer = std::function<std::string(int client, int index)>;

  // What a client does when a registration is not answered 200.
  enum class OnFailure {
    stop,           // the server went away: the client ends
    wait_and_retry  // the database is away: wait for resume(), then send the same name again
  };

  RegistrationLoad(std::vector<std::uint16_t> ports, Namer namer, OnFailure on_failure = OnFailure::stop);
  ~RegistrationLoad();
  RegistrationLoad(const RegistrationLoad&) = delete;
  RegistrationLoad& operator=(const RegistrationLoad&) = delete;

  // Bounded waits until at least `count` registrations were acknowledged, or refused with
  // 503; false when the limit came first.
  bool wait_for_acknowledged(int count, std::chrono::seconds limit);
  bool wait_for_unavailable(int count, std::chrono::seconds limit);
  // Lets the clients that wait after a refusal go on.
  void resume();

  void join();

  // (name, answer) of every acknowledged registration; call after join().
  std::vector<std::pair<std::string, std::string>> all_answers() const;
  int acknowledged() const;
  int unavailable() const;  // answers 503 with the body "storage unavailable"
  int other_failures() const;
  std::string failures() const;  // one line for each answer neither 200 nor 503

 private:
  void run_client(std::uint16_t port, int client);

  Namer namer_;
  OnFailure on_failure_;
  std::vector<std::vector<std::pair<std::string, std::string>>> answers_;
  std::vector<std::thread> threads_;
  mutable std::mutex mutex_;
  std::condition_variable progress_;
  int acknowledged_ = 0;
  int unavailable_ = 0;
  int other_failures_ = 0;
  std::vector<std::string> failures_;
  bool resumed_ = false;
};

// For a finished load whose clients c and c + kClients / 2 raced the same names: every
// registration was answered, each name once "created" and once "exists" with the same
// row, no row twice, and the database holds each name once. The number of names.
std::size_t expect_each_name_raced_once(const RegistrationLoad& load, Database& db);

// Every acknowledged name is in the database exactly once.
void expect_all_present(Database& db, const std::vector<std::pair<std::string, std::string>>& acknowledged);

}  // namespace quillmere::test
