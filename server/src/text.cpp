// Checks on outside text. UTF-8 decoding follows the well-formed byte sequences of
// Unicode (table 3-7): overlong forms, surrogates and values above U+10FFFF are refused.
#include "text.h"

#include <limits>

namespace quillmere::server {

namespace {

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Decodes one code point at `text[pos]`, advancing `pos`; nothing when the bytes there are
// not a well-formed sequence.
std::optional<char32_t> decode_one(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  std::size_t length = 0;
  unsigned char second_min = 0x80;
  unsigned char second_max = 0xBF;
  char32_t value = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
    if (lead == 0xE0) second_min = 0xA0;  // shorter forms would be overlong
    if (lead == 0xED) second_max = 0x9F;  // U+D800..U+DFFF are surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
    if (lead == 0xF0) second_min = 0x90;  // overlong
    if (lead == 0xF4) second_max = 0x8F;  // above U+10FFFF
  } else {
    return std::nullopt;
  }
  if (pos + length > text.size()) return std::nullopt;
  const unsigned char second = byte(pos + 1);
  if (second < second_min || second > second_max) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    if (!is_continuation(byte(pos + i))) return std::nullopt;
    value = (value << 6) | (byte(pos + i) & 0x3F);
  }
  pos += length;
  return value;
}

bool is_control(char32_t c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F); }

}  // namespace

std::optional<std::size_t> count_utf8_code_points(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    if (!decode_one(text, pos)) return std::nullopt;
    ++count;
  }
  return count;
}

bool is_clean_text(std::string_view text, std::size_t min_length, std::size_t max_length) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const auto c = decode_one(text, pos);
    if (!c || *c == U';' || is_control(*c)) return false;
    if (++count > max_length) return false;
  }
  return count >= min_length;
}

std::optional<std::uint64_t> parse_unsigned_decimal(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
  for (const char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(ch - '0');
    if (value > (max - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

std::optional<std::int64_t> parse_decimal(std::string_view text, Sign sign, std::int64_t min,
                                          std::int64_t max) {
  bool negative = false;
  if (!text.empty() && text.front() == '-') {
    if (sign != Sign::minus_allowed) return std::nullopt;
    negative = true;
    text.remove_prefix(1);
  }
  const auto magnitude = parse_unsigned_decimal(text);
  if (!magnitude) return std::nullopt;
  // The magnitude of INT64_MIN is one more than INT64_MAX.
  constexpr auto limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  std::int64_t value = 0;
  if (negative) {
    if (*magnitude > limit + 1) return std::nullopt;
    value = *magnitude == limit + 1 ? std::numeric_limits<std::int64_t>::min()
                                    : -static_cast<std::int64_t>(*magnitude);
  } else {
    if (*magnitude > limit) return std::nullopt;
    value = static_cast<std::int64_t>(*magnitude);
  }
  if (value < min || value > max) return std::nullopt;
  return value;
}

bool is_question_packet(std::string_view text) {
  constexpr std::size_t field_count = 22;
  std::size_t index = 0;
  while (true) {
    const std::size_t dash = text.find('-');
    const std::string_view field = text.substr(0, dash);
    if (index >= field_count) return false;
    if (index < 20) {
      if (!parse_decimal(field, Sign::unsigned_only, 1, 250)) return false;
    } else if (index == 20) {
      if (!parse_decimal(field, Sign::unsigned_only, 0, 3)) return false;
    } else if (field != "1") {
      return false;
    }
    ++index;
    if (dash == std::string_view::npos) break;
    text.remove_prefix(dash + 1);
  }
  return index == field_count;
}

bool is_board_name(std::string_view text) {
  if (text.empty() || text.size() > 32) return false;
  for (const char ch : text) {
    const bool alnum =
        (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
    if (!alnum) return false;
  }
  return true;
}

std::optional<std::string> decode_lowercase_hex(std::string_view text, std::size_t byte_count) {
  if (text.size() != byte_count * 2) return std::nullopt;
  const auto nibble = [](char ch) -> int {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    return -1;
  };
  std::string bytes(byte_count, '\0');
  for (std::size_t i = 0; i < byte_count; ++i) {
    const int high = nibble(text[2 * i]);
    const int low = nibble(text[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes[i] = static_cast<char>((high << 4) | low);
  }
  return bytes;
}

}  // namespace quillmere::server
