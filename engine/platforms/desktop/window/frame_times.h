// The window's frame times, for the frame-time benchmarks: when asked for, the window backend
// writes one line per frame saying how long it took and where the time went, so that a run
// can tell a frame the game made long (a scene load, a burst of texts or uploads) from one
// that waited for the rasteriser in its present.
//
// The file starts with one header line ("# " and the column names); each frame's line holds,
// separated by tabs:
//   ms        the frame's length: from the start of its event polling to the moment it is
//             shown (the end of its present, or the refresh it waited for when the window
//             keeps its own refresh timeline, frame_pacer.h)
//   events tick prepare draw present wait late
//             its parts in ms: polling the events, the runtime's tick, the drawing's
//             preparation (uploads of decoded pictures, new texts), queueing the drawing,
//             SDL's present, the wait for the refresh it is shown at, and how late the thread
//             woke after that refresh (not part of ms)
//   texts text_ms uploads upload_ms
//             the texts rasterised and the pictures uploaded in the preparation, with their ms
//   screen    "new" when the frame was drawn and presented; "same" when it would have drawn
//             what the window shows already, and was not drawn again; "held" when it kept the
//             screen before because what it shows was not all ready (pictures, texts)
//   scene     the active scene
//   doing     what the run was doing (the automation driver's command), empty otherwise
//   web_wait  the ms of the frame's tick spent waiting for web requests' answers, which a
//             scripted run does so that each answer comes in the frame after its request and
//             a played run never does: a player's frame is ms less web_wait
// The first field alone is the old one-number line, so a reader can take it and skip "#".
// The lines go through a large buffer, so that a frame does not wait for the disk.
#pragma once

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Log;

class FrameTimes {
 public:
  using Clock = std::chrono::steady_clock;
  // The moments of a frame after its start, in the order they come. A frame that is not drawn
  // reaches neither Drawn nor Presented.
  enum class Step { EventsPolled, Ticked, Prepared, Drawn, Presented };
  // What the frame did to the screen.
  enum class Screen { New, Same, Held };
  // What the drawing's preparation did in the frame.
  struct Work {
    int texts = 0;
    double textSeconds = 0;
    int uploads = 0;
    double uploadSeconds = 0;
  };

  // Null, with one line in the log, when the file cannot be created. `doing`, when set, says
  // what the run is doing; `webWaited`, the wall seconds waited for web answers so far. Both
  // are asked once a frame.
  static std::unique_ptr<FrameTimes> open(const std::filesystem::path& file, Log& log,
                                          std::function<std::string()> doing = {},
                                          std::function<double()> webWaited = {});
  ~FrameTimes();
  FrameTimes(const FrameTimes&) = delete;
  FrameTimes& operator=(const FrameTimes&) = delete;

  void frameStarts();
  void reached(Step step);
  void did(const Work& work) { work_ = work; }
  // Writes the frame's line; nothing when no frame was started. `shownAt`: the refresh of the
  // window's own timeline the frame was shown at (it has waited for it); without one the frame
  // ends now.
  void frameEnds(Screen screen, std::string_view scene, std::optional<Clock::time_point> shownAt = std::nullopt);

 private:
  FrameTimes(std::FILE* file, std::function<std::string()> doing, std::function<double()> webWaited);
  std::FILE* file_;
  std::function<std::string()> doing_;
  std::function<double()> webWaited_;
  double webWaitedAtStart_ = 0;
  bool running_ = false;
  Clock::time_point start_{};
  std::array<std::optional<Clock::time_point>, 5> steps_{};
  Work work_;
};

}  // namespace engine
