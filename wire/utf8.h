// UTF-8 as the game and the server accept it: the well-formed byte sequences of Unicode
// (table 3-7), so overlong forms, surrogates and values above U+10FFFF are refused. The JSON
// writer keeps exactly these strings unchanged.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace wire {

// Decodes the code point at `text[pos]` and moves `pos` past it; nothing (and `pos` where it
// was) when the bytes there are not a well-formed sequence. `pos` must be inside `text`.
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& pos);

// Number of code points when the whole text is well-formed UTF-8; nothing otherwise.
std::optional<std::size_t> countUtf8CodePoints(std::string_view text);

inline bool isValidUtf8(std::string_view text) { return countUtf8CodePoints(text).has_value(); }

}  // namespace wire
