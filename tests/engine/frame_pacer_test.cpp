// The window's own refresh timeline: at which refresh each frame is shown, given when it
// started and when its picture was out. Times are made up, on a 10 ms period; nothing sleeps.
#ifdef QUILLMERE_HAVE_SDL

#include <gtest/gtest.h>

#include <chrono>

#include "engine/sdl/frame_pacer.h"

namespace {

using engine::FramePacer;
using std::chrono::microseconds;

FramePacer::Clock::time_point at(double ms) {
  return FramePacer::Clock::time_point(microseconds(static_cast<long>(ms * 1000 + 100'000'000)));
}

TEST(FramePacer, ShowsEachFrameAtTheFirstRefreshAfterItsPictureAsAWaitingSwapWould) {
  struct Frame {
    double start, done, shown;
    const char* what;
  } frames[] = {
      {0, 3, 10, "the first frame starts the timeline"},
      {10.2, 12, 20, "the thread woke after the refresh: the next one is still a period on"},
      {20.1, 31, 40, "done after its refresh: shown at the one after"},
      {40.1, 50, 50, "done right at its refresh: shown at it"},
      {59.9, 61, 70, "started within a period of the last refresh: it follows that refresh"},
      {85, 86, 95, "no frame for a whole period: the timeline starts again at this frame"},
      {95.05, 130, 135, "three refreshes missed"},
  };
  FramePacer pacer(microseconds(10'000));
  for (const Frame& f : frames) {
    pacer.frameStarts(at(f.start));
    EXPECT_EQ(pacer.shownAt(at(f.done)), at(f.shown)) << f.what;
  }
}

}  // namespace

#endif  // QUILLMERE_HAVE_SDL
