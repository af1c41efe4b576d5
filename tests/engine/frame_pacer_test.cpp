// The window's own refresh timeline: at which refresh each frame is shown, given when it
// started and when its picture was out. Times are made up, on a 10 ms period; nothing sleeps.
#ifdef QUILLMERE_HAVE_SDL

#include <gtest/gtest.h>

#include <chrono>

#include "engine/platforms/desktop/window/frame_pacer.h"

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
      {0, 3, 3, "the first frame is shown as it is done, and starts the timeline"},
      {3.1, 5, 13, "the next frame follows it: shown a period on"},
      {13.2, 15, 23, "the thread woke after the refresh: the next one is still a period on"},
      {23.1, 34, 43, "done after its refresh: shown at the one after"},
      {43.1, 53, 53, "done right at its refresh: shown at it"},
      {62.9, 64, 73, "started within a period of the last refresh: it follows that refresh"},
      {88, 89, 98, "no frame for a whole period: the timeline starts again at this frame"},
      {98.05, 133, 138, "three refreshes missed"},
  };
  FramePacer pacer(microseconds(10'000));
  for (const Frame& f : frames) {
    pacer.frameStarts(at(f.start));
    EXPECT_EQ(pacer.shownAt(at(f.done)), at(f.shown)) << f.what;
  }
}

}  // namespace

#endif  // QUILLMERE_HAVE_SDL
