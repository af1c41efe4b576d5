// The window's frame times, for the frame-time benchmark: when asked for, the window backend
// writes how long each frame took, from the start of its event polling to the end of its
// present, one line per frame in milliseconds. The lines go through a large buffer, so that
// a frame does not wait for the disk.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace engine {

class Log;

class FrameTimes {
 public:
  // Null, with one line in the log, when the file cannot be created.
  static std::unique_ptr<FrameTimes> open(const std::filesystem::path& file, Log& log);
  ~FrameTimes();
  FrameTimes(const FrameTimes&) = delete;
  FrameTimes& operator=(const FrameTimes&) = delete;

  void frameStarts();
  // Writes the frame's line; nothing when no frame was started.
  void frameEnds();

 private:
  explicit FrameTimes(std::FILE* file);
  std::FILE* file_;
  uint64_t start_ = 0;
  bool running_ = false;
};

}  // namespace engine
