// TaskPool: see task_pool.h.
#include "task_pool.h"

#include <exception>
#include <string>

#include "log.h"

namespace quillmere::server {

TaskPool::TaskPool(unsigned threads) {
  // With no thread at all, posted tasks would never run and finish() would wait forever on a
  // filled queue.
  if (threads == 0) threads = 1;
  threads_.reserve(threads);
  for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { run(); });
}

TaskPool::~TaskPool() {
  {
    // Set under the mutex, so that a worker cannot test the flag, miss the change and then sleep
    // through the notification.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_ready_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void TaskPool::post(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(task));
  wake_one();
}

void TaskPool::wake_one() {
  if (waking_ > 0 || sleeping_ == 0) return;
  ++waking_;
  work_ready_.notify_one();
}

void TaskPool::finish() {
  std::unique_lock lock(mutex_);
  // An empty queue is not enough, since run() removes a task before running it. A task must not
  // call this itself: its own count in `running_` would never drop.
  idle_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
}

void TaskPool::run() {
  std::unique_lock lock(mutex_);
  while (true) {
    while (!stopping_ && queue_.empty()) {
      ++sleeping_;
      work_ready_.wait(lock);
      --sleeping_;
      // Woken by a post or by another thread (or spuriously): either way this thread is
      // back, and the next post may wake another.
      if (waking_ > 0) --waking_;
    }
    if (queue_.empty()) return;  // stopping, and nothing left to run
    std::function<void()> task = std::move(queue_.front());
    queue_.pop_front();
    // More tasks are queued than this thread takes: the next sleeper is woken from here,
    // not by the poster.
    if (!queue_.empty()) wake_one();
    ++running_;
    lock.unlock();
    try {
      task();
    } catch (const std::exception& error) {
      log_notice(std::string("internal error in a task: ") + error.what());
    }
    lock.lock();
    --running_;
    if (queue_.empty() && running_ == 0) idle_.notify_all();
  }
}

}  // namespace quillmere::server
