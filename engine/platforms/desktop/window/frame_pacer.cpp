// The window's own refresh timeline (see frame_pacer.h).
#include "engine/platforms/desktop/window/frame_pacer.h"

#include <thread>

namespace engine {

void FramePacer::frameStarts(Clock::time_point now) {
  follows_ = lastShown_ && now < *lastShown_ + period_ ? *lastShown_ : now;
}

FramePacer::Clock::time_point FramePacer::shownAt(Clock::time_point now) {
  // The window's first frame has no refresh before it to follow: it is shown as its picture is
  // out, and the timeline runs from there (a first frame held to a whole period after its start
  // would keep the first screen from the player, and what waits for it, for nothing).
  if (!lastShown_) return *(lastShown_ = now);
  Clock::time_point refresh = follows_ + period_;
  // A frame done after its refresh is shown at the first one not before it.
  if (now > refresh) refresh += ((now - refresh + period_ - Clock::duration(1)) / period_) * period_;
  lastShown_ = refresh;
  return refresh;
}

void FramePacer::waitUntil(Clock::time_point when) { std::this_thread::sleep_until(when); }

}  // namespace engine
