// Hex codec over libsodium (see hex.h).
#include "wire/hex.h"

#include <sodium.h>

namespace wire {

std::string toHex(std::string_view bytes) {
  std::string out(bytes.size() * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  out.pop_back();  // the terminating NUL
  return out;
}

std::optional<std::string> fromHex(std::string_view hex, HexCase accepted) {
  if (hex.size() % 2 != 0) return std::nullopt;
  if (accepted == HexCase::LowerOnly)
    for (char c : hex)
      if (c >= 'A' && c <= 'F') return std::nullopt;
  std::string out(hex.size() / 2, '\0');
  size_t length = 0;
  const char* end = nullptr;
  // Without characters to ignore, decoding stops at the first non-hex character: it must be
  // the end of the text.
  if (sodium_hex2bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), hex.data(), hex.size(), nullptr, &length,
                     &end) != 0 ||
      end != hex.data() + hex.size() || length != out.size())
    return std::nullopt;
  return out;
}

}  // namespace wire
