// A fixed set of threads that run posted tasks in order of posting. The transport hands
// it the requests that may wait (on a commit, on the database), so that its event loops
// never wait and go on serving every other connection meanwhile.
//
// Waking a sleeping thread is a system call that costs the poster several microseconds,
// and the posters are the event loops. So a post wakes a thread only when no thread is
// already on its way to the queue; a thread that takes a task and leaves more queued
// wakes the next one itself. A burst of posts costs its poster one wake-up, and the
// threads pass the rest along among themselves.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quillmere::server {

class TaskPool {
 public:
  explicit TaskPool(unsigned threads);
  ~TaskPool();  // runs what is still queued, then joins
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  void post(std::function<void()> task);
  // Returns once every task posted so far has run.
  void finish();

 private:
  void run();
  // Wakes one sleeping thread unless one is already on its way; called with the lock.
  void wake_one();

  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> queue_;
  std::size_t running_ = 0;
  std::size_t sleeping_ = 0;  // threads waiting for work
  // Threads told to wake that have not yet come back for a task: while one is on its
  // way, a post leaves the waking to it.
  std::size_t waking_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace quillmere::server
