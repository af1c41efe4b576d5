// RepeatedLines: see repeated_lines.h.
#include "repeated_lines.h"

namespace quillmere::server {

namespace {

// Decides which log lines go out now and which are only counted, keyed by their exact text. pass()
// opens an entry for a new line or counts a repeat, and due() removes entries whose interval has
// ended and turns their counts into lines. Both share the list of finished counts.
std::string count_line(const std::string& line, std::size_t repeats) {
  return line + " (" + std::to_string(repeats) + " more like it held back)";
}

}  // namespace

bool RepeatedLines::pass(std::string_view line, Clock::time_point now) {
  const std::string key(line);
  const auto found = seen_.find(key);
  if (found == seen_.end()) {
    if (seen_.size() < kMaxFollowed) seen_.emplace(key, Seen{now});
    return true;
  }
  Seen& seen = found->second;
  if (now - seen.logged_at <= interval_) {
    ++seen.repeats;
    return false;
  }
  // Its interval ended before due() came by: the count goes out with the next due().
  if (seen.repeats > 0) counted_.push_back(count_line(key, seen.repeats));
  seen = Seen{now};
  return true;
}

std::vector<std::string> RepeatedLines::due(Clock::time_point now) {
  std::vector<std::string> lines = std::move(counted_);
  // A moved-from vector has unspecified contents, so clear() is what guarantees an empty start.
  counted_.clear();
  for (auto at = seen_.begin(); at != seen_.end();) {
    if (now - at->second.logged_at <= interval_) {
      ++at;
      continue;
    }
    if (at->second.repeats > 0) lines.push_back(count_line(at->first, at->second.repeats));
    at = seen_.erase(at);
  }
  return lines;
}

}  // namespace quillmere::server
