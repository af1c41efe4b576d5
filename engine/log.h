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

 private:
  bool echo_;
  std::vector<std::string> pending_;
};

}  // namespace engine
