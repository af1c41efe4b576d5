// Fails a test instead of letting it hang: unless done() comes within ten seconds of wall
// time, a thread of its own runs `rescue` (which lets go of whatever the test holds, so that
// the call that waited returns) and remembers that it had to. Tests arm one around a call
// that must not wait for something they hold.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace testing_support {

class Reaper {
 public:
  explicit Reaper(std::function<void()> rescue)
      : thread_([this, rescue = std::move(rescue)] {
          std::unique_lock lock(mutex_);
          if (!wake_.wait_for(lock, std::chrono::seconds(10), [this] { return done_; })) {
            fired_ = true;
            lock.unlock();
            rescue();
          }
        }) {}
  ~Reaper() {
    done();
    thread_.join();
  }
  Reaper(const Reaper&) = delete;
  Reaper& operator=(const Reaper&) = delete;

  // The call returned: the reaper stands down. True when it had to rescue the test first.
  bool done() {
    std::lock_guard lock(mutex_);
    done_ = true;
    wake_.notify_all();
    return fired_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  bool fired_ = false;
  std::thread thread_;
};

}  // namespace testing_support
