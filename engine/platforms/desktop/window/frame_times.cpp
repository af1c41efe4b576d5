// The window's frame times (see frame_times.h).
#include "engine/platforms/desktop/window/frame_times.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "engine/log.h"

namespace engine {

namespace {
constexpr size_t kBufferBytes = 1 << 16;  // a few hundred lines between two writes

double msBetween(FrameTimes::Clock::time_point from, FrameTimes::Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// A name or a command on one field of its line: no tab or line break inside.
std::string oneField(std::string_view s) {
  std::string out(s);
  // Fields are split by tabs and frames by line breaks, so one left inside a scene name would
  // shift every later column of its line.
  std::replace_if(
      out.begin(), out.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
  return out;
}
}  // namespace

std::unique_ptr<FrameTimes> FrameTimes::open(const std::filesystem::path& file, Log& log,
                                             std::function<std::string()> doing, std::function<double()> webWaited) {
  std::FILE* f = std::fopen(file.c_str(), "w");
  if (!f) {
    log.write("Frame times cannot be written to " + file.string() + ": " + std::strerror(errno));
    return nullptr;
  }
  // Must come before the first write to the stream. Lines still in the buffer reach the disk when
  // the destructor closes the file.
  std::setvbuf(f, nullptr, _IOFBF, kBufferBytes);
  std::fputs(
      "# "
      "ms\tevents\ttick\tprepare\tdraw\tpresent\twait\tlate\ttexts\ttext_ms\tuploads\tupload_"
      "ms\tscreen\tscene\tdoing\tweb_wait\n",
      f);
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<FrameTimes>(new FrameTimes(f, std::move(doing), std::move(webWaited)));
}

FrameTimes::FrameTimes(std::FILE* file, std::function<std::string()> doing, std::function<double()> webWaited)
    : file_(file), doing_(std::move(doing)), webWaited_(std::move(webWaited)) {}

FrameTimes::~FrameTimes() { std::fclose(file_); }

void FrameTimes::frameStarts() {
  start_ = Clock::now();
  // The callback gives a running total; frameEnds() subtracts this reading to get the frame's own
  // share.
  webWaitedAtStart_ = webWaited_ ? webWaited_() : 0.0;
  // Emptied so that a step this frame skips cannot keep the last frame's moment.
  steps_ = {};
  work_ = {};
  running_ = true;
}

void FrameTimes::reached(Step step) {
  if (running_) steps_[static_cast<size_t>(step)] = Clock::now();
}

void FrameTimes::frameEnds(Screen screen, std::string_view scene, std::optional<Clock::time_point> shownAt) {
  if (!running_) return;
  running_ = false;
  // Read before the callbacks and the formatting below, so that their cost stays out of the
  // frame's length.
  const Clock::time_point now = Clock::now();
  // A step the frame did not reach takes no time: it is where the step before it ended.
  std::array<double, 5> parts{};
  Clock::time_point at = start_;
  for (size_t i = 0; i < steps_.size(); ++i) {
    // The max keeps a part from going negative when steps were marked out of order.
    const Clock::time_point next = steps_[i] ? std::max(*steps_[i], at) : at;
    parts[i] = msBetween(at, next);
    at = next;
  }
  // With the last step at 9 ms, a refresh at 16 and the thread awake at 16.3, the length is 16,
  // wait 7 and late 0.3. A refresh already past at the last step gives no wait.
  const Clock::time_point end = shownAt ? std::max(*shownAt, at) : now;
  const double wait = shownAt ? msBetween(at, end) : 0.0;
  const double late = shownAt && now > end ? msBetween(end, now) : 0.0;
  const char* screenWord = screen == Screen::New ? "new" : screen == Screen::Same ? "same" : "held";
  const std::string doing = doing_ ? oneField(doing_()) : std::string();
  const double webWait = webWaited_ ? (webWaited_() - webWaitedAtStart_) * 1000.0 : 0.0;
  // The sixteen values must keep the order of the header line that open() writes.
  std::fprintf(file_, "%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%d\t%.3f\t%d\t%.3f\t%s\t%s\t%s\t%.3f\n",
               msBetween(start_, end), parts[0], parts[1], parts[2], parts[3], parts[4], wait, late, work_.texts,
               work_.textSeconds * 1000.0, work_.uploads, work_.uploadSeconds * 1000.0, screenWord,
               oneField(scene).c_str(), doing.c_str(), webWait);
}

}  // namespace engine
