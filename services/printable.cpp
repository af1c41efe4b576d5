// Outside text made printable (see printable.h).
#include "services/printable.h"

#include <algorithm>

namespace services {

// Cuts first, stepping back over UTF-8 continuation bytes, then replaces control characters. With
// max 2, the three bytes of "aé" become "a...", so the result can be three bytes longer than max.
std::string printable(std::string_view text, size_t max) {
  size_t keep = std::min(text.size(), max);
  if (keep < text.size()) {
    while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;
  }
  std::string out;
  for (char c : text.substr(0, keep)) {
    const auto u = static_cast<unsigned char>(c);
    out.push_back(u < 0x20 || u == 0x7f ? '?' : c);
  }
  if (keep < text.size()) out += "...";
  return out;
}

}  // namespace services
