// The window's frame times (see frame_times.h).
#include "engine/sdl/frame_times.h"

#include <SDL2/SDL.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "engine/log.h"

namespace engine {

namespace {
// Measures each frame with SDL's performance counter and prints its milliseconds to a file held
// open for the object's lifetime.
constexpr size_t kBufferBytes = 1 << 16;  // about five thousand lines between two writes
}

std::unique_ptr<FrameTimes> FrameTimes::open(const std::filesystem::path& file, Log& log) {
  std::FILE* f = std::fopen(file.c_str(), "w");
  if (!f) {
    log.write("Frame times cannot be written to " + file.string() + ": " + std::strerror(errno));
    return nullptr;
  }
  // Must come before the first write to the stream.
  std::setvbuf(f, nullptr, _IOFBF, kBufferBytes);
  return std::unique_ptr<FrameTimes>(new FrameTimes(f));
}

FrameTimes::FrameTimes(std::FILE* file) : file_(file) {}

// Closing also writes out the lines still in the buffer.
FrameTimes::~FrameTimes() { std::fclose(file_); }

void FrameTimes::frameStarts() {
  start_ = SDL_GetPerformanceCounter();
  running_ = true;
}

void FrameTimes::frameEnds() {
  if (!running_) return;
  running_ = false;
  // Ticks over ticks per second, in milliseconds: 16,000,000 ticks at 1,000,000,000 per second
  // print 16.000.
  const double ms = static_cast<double>(SDL_GetPerformanceCounter() - start_) * 1000.0 /
                    static_cast<double>(SDL_GetPerformanceFrequency());
  std::fprintf(file_, "%.3f\n", ms);
}

}  // namespace engine
