// The window's own refresh timeline, for a display whose swap does not wait for its refresh
// (a software GL driver on a virtual X server cannot hold a swap interval, and SDL then only
// sleeps whole milliseconds towards a 16 ms step). With vsync asked for, each frame is shown at
// a refresh of the display's period, as a swap that waits for the vertical blank shows it: a
// frame done before the next refresh waits for it, a frame done after it waits for the one
// after. The first frame is shown as its picture is out: the timeline starts there. When no
// frame ran through a whole period (the loop was idle: a script waiting for its next command),
// the timeline starts again at the next frame.
// Pure timekeeping on std::chrono::steady_clock; the waiting is the caller's (waitUntil).
#pragma once

#include <chrono>
#include <optional>

namespace engine {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  explicit FramePacer(Clock::duration period) : period_(period) {}

  Clock::duration period() const { return period_; }
  // A frame begins at `now`: the refresh it follows is the one the last frame was shown at,
  // unless a whole period went by since without a frame.
  void frameStarts(Clock::time_point now);
  // The frame's picture was handed to the display at `now`: the refresh it is shown at, the
  // first one of the timeline after `now`.
  Clock::time_point shownAt(Clock::time_point now);

  // Sleeps until `when` (at once when it is past).
  static void waitUntil(Clock::time_point when);

 private:
  Clock::duration period_;
  std::optional<Clock::time_point> lastShown_;
  Clock::time_point follows_{};  // the refresh the frame under way follows
};

}  // namespace engine
