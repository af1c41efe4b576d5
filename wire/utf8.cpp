// UTF-8 decoding (see utf8.h).
#include "wire/utf8.h"

namespace wire {

std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  std::size_t length = 0;
  // The range allowed for the second byte. Some leads narrow it below, which is enough to refuse
  // overlong forms, surrogates and values past the last code point before anything is decoded.
  unsigned char secondMin = 0x80;
  unsigned char secondMax = 0xBF;
  char32_t value = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
    if (lead == 0xE0) secondMin = 0xA0;  // shorter forms would be overlong
    if (lead == 0xED) secondMax = 0x9F;  // U+D800..U+DFFF are surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
    if (lead == 0xF0) secondMin = 0x90;  // overlong
    if (lead == 0xF4) secondMax = 0x8F;  // above U+10FFFF
  } else {
    return std::nullopt;  // a continuation byte, an overlong two-byte lead, or above F4
  }
  if (pos + length > text.size()) return std::nullopt;
  const unsigned char second = byte(pos + 1);
  if (second < secondMin || second > secondMax) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(pos + i) & 0xC0) != 0x80) return std::nullopt;
    // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82, then 0x20AC.
    value = (value << 6) | (byte(pos + i) & 0x3F);
  }
  // Moved only after every byte has passed, so a refusal leaves `pos` untouched.
  pos += length;
  return value;
}

std::optional<std::size_t> countUtf8CodePoints(std::string_view text) {
  std::size_t count = 0;
  // Each successful decode moves `pos` by at least one byte, so the loop ends; `count` rises only
  // after a success.
  for (std::size_t pos = 0; pos < text.size(); ++count)
    if (!decodeUtf8(text, pos)) return std::nullopt;
  return count;
}

}  // namespace wire
