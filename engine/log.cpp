// The diagnostic log (see log.h).
#include "engine/log.h"

#include <cstdio>

namespace engine {

void Log::write(const std::string& line) {
  if (echo_) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
  }
  if (keep_) pending_.push_back(line);
}

std::vector<std::string> Log::takeLines() {
  std::vector<std::string> out;
  // The swap hands over the whole buffer without copying a line and leaves pending_ empty, so no
  // line is returned twice.
  out.swap(pending_);
  return out;
}

}  // namespace engine
