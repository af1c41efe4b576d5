// Checks on outside text. UTF-8 and hex are decoded as the game writes them (wire/).
#include "text.h"

#include <limits>

#include "wire/hex.h"
#include "wire/utf8.h"

namespace quillmere::server {

namespace {

bool is_control(char32_t c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F); }

}  // namespace

bool is_clean_text(std::string_view text, std::size_t min_length, std::size_t max_length) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    // The loop has no step of its own and relies on the decoder to move `pos` past each code
    // point.
    const auto c = wire::decodeUtf8(text, pos);
    if (!c || *c == U';' || is_control(*c)) return false;
    // Stops at the first code point over the limit, so an overlong text is not decoded to its end.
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
    // Tests for overflow before multiplying. With value 1844674407370955161, digit 5 still fits
    // and gives the maximum; digit 6 lowers the bound to 1844674407370955160 and is refused.
    if (value > (max - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// Splits off the sign, then leaves the digits to parse_unsigned_decimal(). So "-" alone and "--1"
// are refused, while "-0" gives 0 and "007" gives 7 if the range allows them.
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
    // The lowest value is written directly, because its magnitude does not fit in int64_t and
    // could not be negated after the cast.
    value = *magnitude == limit + 1 ? std::numeric_limits<std::int64_t>::min()
                                    : -static_cast<std::int64_t>(*magnitude);
  } else {
    if (*magnitude > limit) return std::nullopt;
    value = static_cast<std::int64_t>(*magnitude);
  }
  if (value < min || value > max) return std::nullopt;
  return value;
}

// Cuts one field off the front per round; `index` is the zero-based number of the field being
// checked. Number fields may carry leading zeros, but the last is compared as text, so "01" fails
// there.
bool is_question_packet(std::string_view text) {
  constexpr std::size_t field_count = 22;
  std::size_t index = 0;
  while (true) {
    const std::size_t dash = text.find('-');
    const std::string_view field = text.substr(0, dash);
    // Refuses a 23rd field, including the empty one that a trailing "-" leaves behind.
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
  // Catches packets that end too early, whose fields were all valid so far.
  return index == field_count;
}

bool is_board_name(std::string_view text) {
  if (text.empty() || text.size() > 32) return false;
  // Compares against ASCII ranges, so the result does not depend on the locale and bytes of
  // non-ASCII characters are refused.
  for (const char ch : text) {
    const bool alnum =
        (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
    if (!alnum) return false;
  }
  return true;
}

std::optional<std::string> decode_lowercase_hex(std::string_view text, std::size_t byte_count) {
  // Two digits make one byte, so a `byte_count` of 32 needs exactly 64 characters; other lengths
  // are refused before any decoding.
  if (text.size() != byte_count * 2) return std::nullopt;
  return wire::fromHex(text, wire::HexCase::LowerOnly);
}

}  // namespace quillmere::server
