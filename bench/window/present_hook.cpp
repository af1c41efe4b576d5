// The present hook: a library the window benchmark preloads (LD_PRELOAD) into the game and into
// the bare window alike, so that "first present" is the moment the first SDL_RenderPresent
// returns in either program, taken the same way on both sides. It stands in for
// SDL_RenderPresent, calls SDL2's own, and after the first call writes the monotonic clock's
// time in nanoseconds, one line, to the file descriptor named by PRESENT_HOOK_FD. A process
// without that variable is not touched beyond the forwarding.
//
// SDL2's own function is looked up in the loaded libSDL2 itself (RTLD_NOLOAD), not by
// RTLD_NEXT: the game opens SDL2 in a module of its own with RTLD_LOCAL, out of the global
// scope that RTLD_NEXT searches.
#include <dlfcn.h>   // dlopen, dlsym: SDL2's own present
#include <time.h>    // clock_gettime
#include <unistd.h>  // write

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

using Present = void (*)(void*);

Present realPresent() {
  static Present present = [] {
    void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    return sdl ? reinterpret_cast<Present>(dlsym(sdl, "SDL_RenderPresent")) : nullptr;
  }();
  return present;
}

std::atomic<bool> reported{false};

void reportFirstPresent() {
  if (reported.exchange(true)) return;
  const char* fd = std::getenv("PRESENT_HOOK_FD");
  if (!fd) return;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  char line[32];
  const int n =
      std::snprintf(line, sizeof line, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
  if (n > 0) (void)!write(std::atoi(fd), line, static_cast<size_t>(n));
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void SDL_RenderPresent(void* renderer) {
  if (Present present = realPresent()) present(renderer);
  reportFirstPresent();
}
