// A scope in which no new thread of this process can start: the default stack size of new
// threads is set far past what the address space holds, so pthread_create fails with EAGAIN
// as it does when the system runs out of threads or memory, and std::thread throws. The
// default comes back when the scope ends. Threads already running are not touched.
#pragma once

#include <pthread.h>

#include <cstddef>

namespace testing_support {

class NoNewThreads {
 public:
  NoNewThreads() {
    pthread_attr_t current;
    if (pthread_getattr_default_np(&current) == 0) {
      pthread_attr_getstacksize(&current, &savedStack_);
      pthread_attr_destroy(&current);
    }
    setDefaultStack(size_t{1} << 46);  // 64 TiB
  }
  ~NoNewThreads() { setDefaultStack(savedStack_); }
  NoNewThreads(const NoNewThreads&) = delete;
  NoNewThreads& operator=(const NoNewThreads&) = delete;

 private:
  static void setDefaultStack(size_t bytes) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, bytes);
    pthread_setattr_default_np(&attr);
    pthread_attr_destroy(&attr);
  }
  size_t savedStack_ = size_t{8} << 20;
};

}  // namespace testing_support
