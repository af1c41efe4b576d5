// How the server tells player names apart. Two names are the same name when their folded
// forms are equal: Unicode compatibility normalisation with full case folding (so "ADA" and
// "Ada", or a letter typed as base and accent against the composed letter, fold alike), and
// then the dotted and dotless i of Turkish made one letter, since "İz", "Iz", "ız" and "iz"
// read as one name to a player whatever the language. Relies on ICU's normalisers.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillmere::server {

// The composed form (NFC) in which a name is stored and answered; nothing for text that is
// not well-formed UTF-8.
std::optional<std::string> composed_name(std::string_view name);

// The folded form of a name, the key under which it is unique; nothing for text that is
// not well-formed UTF-8.
std::optional<std::string> folded_name(std::string_view name);

}  // namespace quillmere::server
