// The task pool that answers the requests that may wait: every posted task runs, a burst
// posted at once reaches as many threads as it has tasks (the threads wake one another,
// the poster wakes only the first), and tasks posted while every thread is busy run once
// one is free. A task that waits for the others gives up after a bound, so that a thread
// never woken fails the test instead of hanging it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "task_pool.h"

namespace quillmere::test {
namespace {

using namespace std::chrono_literals;
using server::TaskPool;

// Long enough for any loaded machine to start its threads; a pool that never wakes a
// thread reaches it, one that works never comes near it.
constexpr auto kGiveUp = 30s;

// Counts the tasks that have begun and lets each wait until a number of them have.
class Gathering {
 public:
  // Called by a task: true once `count` tasks have arrived, false at the bound.
  bool arrive_and_wait(int count) {
    std::unique_lock lock(mutex_);
    ++arrived_;
    changed_.notify_all();
    return changed_.wait_for(lock, kGiveUp, [&] { return arrived_ >= count; });
  }
  int arrived() {
    std::lock_guard lock(mutex_);
    return arrived_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int arrived_ = 0;
};

TEST(TaskPool, ABurstOfTasksReachesAsManyThreadsAsItHasTasks) {
  // Each task waits until all of a burst have begun, which they can only do on threads
  // of their own: every thread must have been woken, by the poster or by another thread.
  for (const int threads : {2, 8, 32}) {
    SCOPED_TRACE(threads);
    Gathering gathering;
    std::atomic<int> met{0};
    {
      TaskPool pool(static_cast<unsigned>(threads));
      for (int i = 0; i < threads; ++i) {
        pool.post([&] {
          if (gathering.arrive_and_wait(threads)) ++met;
        });
      }
      pool.finish();
    }
    EXPECT_EQ(gathering.arrived(), threads);
    EXPECT_EQ(met.load(), threads) << "some tasks waited alone: a thread was never woken";
  }
}

TEST(TaskPool, TasksPostedWhileEveryThreadIsBusyRunWhenOneIsFree) {
  TaskPool pool(2);
  std::mutex gate_mutex;
  std::condition_variable gate_opened;
  bool gate_open = false;
  Gathering busy;
  for (int i = 0; i < 2; ++i) {
    pool.post([&] {
      busy.arrive_and_wait(2);
      std::unique_lock lock(gate_mutex);
      gate_opened.wait_for(lock, kGiveUp, [&] { return gate_open; });
    });
  }
  std::atomic<int> later{0};
  for (int i = 0; i < 50; ++i) pool.post([&] { ++later; });
  EXPECT_EQ(later.load(), 0) << "a task ran while both threads were held";
  {
    std::lock_guard lock(gate_mutex);
    gate_open = true;
  }
  gate_opened.notify_all();
  pool.finish();
  EXPECT_EQ(later.load(), 50);
}

TEST(TaskPool, TasksFromSeveralPostersAllRun) {
  // Posters race with threads falling asleep and waking: a wake-up lost between them
  // would leave a task queued with every thread asleep, and finish() would not return.
  constexpr int kPosters = 4;
  constexpr int kTasksEach = 5000;
  std::atomic<int> ran{0};
  TaskPool pool(16);
  std::vector<std::thread> posters;
  for (int p = 0; p < kPosters; ++p) {
    posters.emplace_back([&] {
      for (int i = 0; i < kTasksEach; ++i) pool.post([&] { ++ran; });
    });
  }
  for (std::thread& poster : posters) poster.join();
  // The reaper: a pool that strands a task never finishes.
  std::future<void> finished = std::async(std::launch::async, [&] { pool.finish(); });
  ASSERT_EQ(finished.wait_for(kGiveUp), std::future_status::ready)
      << ran.load() << " of " << kPosters * kTasksEach << " tasks ran";
  EXPECT_EQ(ran.load(), kPosters * kTasksEach);
}

}  // namespace
}  // namespace quillmere::test
