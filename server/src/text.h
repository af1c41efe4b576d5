// Checks on text that comes from outside: UTF-8 names, plain decimal numbers, the duel's
// question packet, board names and lowercase hex. Every check is a pure function of its
// input; callers turn a failed check into a refused request.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillmere::server {

// True when `text` is valid UTF-8 (wire/utf8.h) of `min_length` to `max_length` code points with no
// ";" and no control character (C0, DEL or C1). This is the rule for room names, account names and
// the other free-text fields of the game's forms.
bool is_clean_text(std::string_view text, std::size_t min_length, std::size_t max_length);

enum class Sign { unsigned_only, minus_allowed };

// Plain decimal: digits only, with one leading "-" when `sign` allows it; no "+", no
// blanks, no exponent. The value must lie in [min, max].
std::optional<std::int64_t> parse_decimal(std::string_view text, Sign sign, std::int64_t min,
                                          std::int64_t max);

// Plain unsigned decimal in the full 64-bit unsigned range.
std::optional<std::uint64_t> parse_unsigned_decimal(std::string_view text);

// The duel's question packet: 22 fields separated by "-", each an unsigned decimal; the
// first 20 are question numbers 1..250, field 21 is the answer seed 0..3, field 22 is "1".
bool is_question_packet(std::string_view text);

// A leaderboard name: 1 to 32 characters from [A-Za-z0-9].
bool is_board_name(std::string_view text);

// Lowercase hex of exactly `byte_count` bytes; the decoded bytes, or nothing.
std::optional<std::string> decode_lowercase_hex(std::string_view text, std::size_t byte_count);

}  // namespace quillmere::server
