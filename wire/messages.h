// The messages the game signs and the server checks (Ed25519), byte for byte. Keys and
// signatures travel beside them as lowercase hex.
#pragma once

#include <string>
#include <string_view>

namespace wire {

// "quillmere-signin\n" + name + "\n" + key
std::string signinMessage(std::string_view name, std::string_view publicKeyHex);

// "quillmere-score\n" + board + "\n" + name + "\n" + score + "\n" + counter
std::string scoreMessage(std::string_view board, std::string_view name, std::string_view score,
                         std::string_view counter);

}  // namespace wire
