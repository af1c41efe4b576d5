// log_line: see log.h.
#include "log.h"

#include <unistd.h>

#include <string>

namespace quillmere::server {

void log_line(std::string_view line) {
  std::string text(line);
  text.push_back('\n');
  std::string_view rest = text;
  while (!rest.empty()) {
    const ssize_t written = ::write(STDERR_FILENO, rest.data(), rest.size());
    if (written <= 0) return;  // nowhere to log to; the server keeps running
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace quillmere::server
