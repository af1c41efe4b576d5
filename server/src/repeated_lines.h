// Holds back log lines that repeat: a client that reconnects at its limit as fast as it
// can would otherwise write the same line of the transport thousands of times a second.
// The first line of a kind is logged; the same text again within the interval is only
// counted, and once the interval has passed the count is logged as one line. Time is
// handed in, so that the rule can be checked without waiting; the log's writer thread
// passes the steady clock.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillmere::server {

class RepeatedLines {
 public:
  using Clock = std::chrono::steady_clock;

  explicit RepeatedLines(Clock::duration interval = std::chrono::seconds(1))
      : interval_(interval) {}

  // True when `line` is to be logged now; false when it repeats a line logged within the
  // interval (it is then counted).
  bool pass(std::string_view line, Clock::time_point now);
  // The counts of the lines whose interval has ended, one line each: the text and how
  // many times more it came. Their next occurrence is logged again.
  std::vector<std::string> due(Clock::time_point now);

 private:
  struct Seen {
    Clock::time_point logged_at;
    std::size_t repeats = 0;
  };
  // Only so many distinct lines are followed; past that a new one is logged as it comes.
  static constexpr std::size_t kMaxFollowed = 64;

  const Clock::duration interval_;
  std::unordered_map<std::string, Seen> seen_;
  std::vector<std::string> counted_;  // counts not yet handed out by due()
};

}  // namespace quillmere::server
