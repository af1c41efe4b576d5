// Registrations the SQLite store commits in the background: each one is answered exactly
// once, only after its commit (a read on another connection, made from the answer, finds
// the room), with the row it got or, for a taken name, the first row. The store is a real
// SQLite file; a bounded wait fails a test whose answers never come instead of hanging it.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "server_process.h"
#include "sqlite_store.h"

namespace quillmere::test {
namespace {

using namespace std::chrono_literals;
using server::Insertion;
using server::Room;
using server::RoomInsertion;

Room room_named(const std::string& name) {
  Room room;
  room.name = room.character = name;
  room.online = 1;
  return room;
}

// The answers given so far, by room name, and whether the room could be read back when
// its answer came.
class Answers {
 public:
  void note(const std::string& name, const RoomInsertion& insertion, bool readable, bool failed) {
    std::lock_guard lock(mutex_);
    Answer& answer = answers_[name];
    ++answer.times;
    answer.insertion = insertion;
    answer.readable = readable;
    answer.failed = failed;
    changed_.notify_all();
  }
  // False when fewer than `count` rooms are answered within the bound.
  bool wait_for(std::size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 30s, [&] { return answers_.size() >= count; });
  }
  struct Answer {
    int times = 0;
    RoomInsertion insertion{Insertion::existed, 0};
    bool readable = false;
    bool failed = false;
  };
  std::map<std::string, Answer> all() {
    std::lock_guard lock(mutex_);
    return answers_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::string, Answer> answers_;
};

TEST(RoomsRegisteredLater, EachIsAnsweredOnceAfterItsCommit) {
  TempDir dir;
  server::SqliteStore store((dir.path() / "rooms.db").string());
  ASSERT_TRUE(store.creates_rooms_later());
  Answers answers;
  constexpr int kThreads = 8;
  constexpr int kEach = 50;
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t) {
    posters.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        const std::string name = "T" + std::to_string(t) + "x" + std::to_string(i);
        store.create_room_later(room_named(name),
                                [&, name](const RoomInsertion& insertion, std::exception_ptr failure) {
                                  answers.note(name, insertion, store.find_room(name).has_value(), failure != nullptr);
                                });
      }
    });
  }
  for (std::thread& poster : posters) poster.join();
  ASSERT_TRUE(answers.wait_for(kThreads * kEach)) << answers.all().size() << " answered";
  std::set<std::int64_t> rows;
  for (const auto& [name, answer] : answers.all()) {
    EXPECT_EQ(answer.times, 1) << name;
    EXPECT_FALSE(answer.failed) << name;
    EXPECT_EQ(answer.insertion.outcome, Insertion::created) << name;
    EXPECT_TRUE(answer.readable) << name << " was answered before its commit";
    rows.insert(answer.insertion.id);
  }
  EXPECT_EQ(rows.size(), static_cast<std::size_t>(kThreads * kEach)) << "two rooms share a row";
}

TEST(RoomsRegisteredLater, ATakenNameAnswersTheFirstRow) {
  TempDir dir;
  server::SqliteStore store((dir.path() / "rooms.db").string());
  const RoomInsertion first = store.create_room(room_named("Taken"));
  ASSERT_EQ(first.outcome, Insertion::created);
  Answers answers;
  store.create_room_later(room_named("Taken"), [&](const RoomInsertion& insertion, std::exception_ptr failure) {
    answers.note("Taken", insertion, true, failure != nullptr);
  });
  ASSERT_TRUE(answers.wait_for(1));
  const auto answer = answers.all().at("Taken");
  EXPECT_FALSE(answer.failed);
  EXPECT_EQ(answer.insertion.outcome, Insertion::existed);
  EXPECT_EQ(answer.insertion.id, first.id);
}

}  // namespace
}  // namespace quillmere::test
