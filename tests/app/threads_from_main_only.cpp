// A library that the whole-run tests preload into the game: a thread started by any thread but
// the main one fails with EAGAIN, as it does when the system runs out of threads or memory.
// The game's helpers that the main thread starts still start; the threads those helpers start
// in turn (the web client's workers, which its opening thread starts) do not.
// QUILLMERE_TEST_OTHER_THREADS=N lets the first N such starts through.
// Relies on: the dynamic loader's RTLD_NEXT, to reach the C library's pthread_create.
#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace {

using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

long allowedAtStart() {
  const char* n = std::getenv("QUILLMERE_TEST_OTHER_THREADS");
  return n ? std::atol(n) : 0;
}

std::atomic<long> othersAllowed{allowedAtStart()};

}  // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*), void* arg) {
  static const Create real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
  if (gettid() != getpid() && othersAllowed.fetch_sub(1) <= 0) return EAGAIN;
  return real(thread, attr, start, arg);
}
