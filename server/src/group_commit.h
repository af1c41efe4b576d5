// Group commit: changes that arrive together are handed to one batch, so that they share
// one transaction and one wait for the disk. A caller queues its change and waits; the
// first caller that finds a free place among `leaders` running batches takes every change
// queued at that moment (up to `max_batch`) and runs them through `run_batch` on its own
// thread, then wakes the callers whose changes it ran. No thread of its own is started:
// under load the batches grow by themselves, since the changes that arrive while one batch
// runs wait for the next, and a quiet server runs each change at once in a batch of one.
//
// `run_batch` must settle every job it is given (a job keeps its own result or error) and
// must not throw; it is called with no lock held, on the thread of one of the waiting callers.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace quillmere::server {

template <typename Job>
class GroupCommit {
 public:
  using RunBatch = std::function<void(const std::vector<Job*>&)>;

  GroupCommit(std::size_t leaders, std::size_t max_batch, RunBatch run_batch)
      : leaders_(leaders == 0 ? 1 : leaders),
        max_batch_(max_batch == 0 ? 1 : max_batch),
        run_batch_(std::move(run_batch)) {}

  GroupCommit(const GroupCommit&) = delete;
  GroupCommit& operator=(const GroupCommit&) = delete;

  // Returns once a batch holding `job` has run, whichever thread ran it.
  void submit(Job& job) {
    Waiter self{&job, false, {}};
    std::unique_lock lock(mutex_);
    queue_.push_back(&self);
    while (!self.done) {
      if (running_ < leaders_ && !queue_.empty()) {
        lead(lock);
        continue;
      }
      self.wake.wait(lock);
    }
  }

 private:
  struct Waiter {
    Job* job;
    bool done = false;
    std::condition_variable wake;
  };

  // Runs the changes at the front of the queue as one batch; called and left with the lock.
  void lead(std::unique_lock<std::mutex>& lock) {
    std::vector<Waiter*> waiters;
    while (!queue_.empty() && waiters.size() < max_batch_) {
      waiters.push_back(queue_.front());
      queue_.pop_front();
    }
    ++running_;
    // A second place may be free while more changes wait: their oldest caller leads there.
    if (!queue_.empty() && running_ < leaders_) queue_.front()->wake.notify_one();
    lock.unlock();
    std::vector<Job*> jobs;
    jobs.reserve(waiters.size());
    for (Waiter* waiter : waiters) jobs.push_back(waiter->job);
    run_batch_(jobs);
    lock.lock();
    --running_;
    for (Waiter* waiter : waiters) {
      waiter->done = true;
      waiter->wake.notify_one();
    }
    // A change that arrived meanwhile has a caller waiting for a place: the oldest leads.
    if (!queue_.empty()) queue_.front()->wake.notify_one();
  }

  const std::size_t leaders_;
  const std::size_t max_batch_;
  const RunBatch run_batch_;
  std::mutex mutex_;
  std::deque<Waiter*> queue_;
  std::size_t running_ = 0;
};

}  // namespace quillmere::server
