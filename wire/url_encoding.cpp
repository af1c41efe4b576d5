// Form and URL encoding (see url_encoding.h).
#include "wire/url_encoding.h"

namespace wire {

std::string urlEncode(std::string_view text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  // Unsigned, so that bytes from 0x80 up give a table index of 0 to 15 below; a negative char
  // would index outside kDigits.
  for (unsigned char c : text) {
    bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out.push_back(static_cast<char>(c));
    } else {
      // Each byte is escaped by itself: "ç" becomes "%C3%A7", and a space "%20", not "+".
      out.push_back('%');
      out.push_back(kDigits[c >> 4]);
      out.push_back(kDigits[c & 0xF]);
    }
  }
  return out;
}

std::string encodeForm(const FormFields& fields) {
  std::string out;
  for (const auto& [key, value] : fields) {
    // Even an empty key and value add "=", so `out` is empty only before the first pair.
    if (!out.empty()) out.push_back('&');
    out += urlEncode(key);
    out.push_back('=');
    out += urlEncode(value);
  }
  return out;
}

}  // namespace wire
