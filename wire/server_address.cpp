// serverRoot: see server_address.h.
#include "wire/server_address.h"

namespace wire {

namespace {

// Only `text` is folded to lower case, so `prefix` must be given in lower case or its capitals
// never match.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char ch = text[i];
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    if (ch != prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::string serverRoot(std::string_view base) {
  while (!base.empty() && base.back() == '/') base.remove_suffix(1);
  if (base.empty()) return {};
  if (startsWithNoCase(base, "http://") || startsWithNoCase(base, "https://")) return std::string(base);
  return "http://" + std::string(base);
}

}  // namespace wire
