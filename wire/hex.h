// Bytes as hex text: keys and signatures on the wire, and stored strings that are not UTF-8.
// Relies on: libsodium's constant-time hex codec.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wire {

// Lowercase hex, two digits a byte.
std::string toHex(std::string_view bytes);

enum class HexCase { Either, LowerOnly };

// The bytes of `hex`: an even number of hex digits and nothing else (an empty text is no
// bytes). With HexCase::LowerOnly an uppercase digit makes it unreadable, as the server wants.
std::optional<std::string> fromHex(std::string_view hex, HexCase accepted = HexCase::Either);

}  // namespace wire
