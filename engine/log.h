// The diagnostic log: plain lines to standard error, also kept for the automation driver's
// `log` query. Everything runs on the main thread, so no locking is needed here.
#pragma once

#include <string>
#include <vector>

namespace engine {

class Log {
 public:
  // echo: also write each line to standard error.
  explicit Log(bool echo = true) : echo_(echo) {}

  void write(const std::string& line);
  // Lines written since the previous call, oldest first.
  std::vector<std::string> takeLines();
  // Whether lines are kept for takeLines(). A played game with no driver keeps none, so that
  // a long session does not gather its whole log in memory.
  void keepLines(bool keep) {
    keep_ = keep;
    if (!keep) pending_.clear();
  }

 private:
  bool echo_;
  bool keep_ = true;
  std::vector<std::string> pending_;
};

}  // namespace engine
