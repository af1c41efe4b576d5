// Ed25519 checks for the games-services reports (libsodium). Keys and signatures travel
// as lowercase hex; the signed messages come from the wire format the game shares
// (wire/messages.h).
#pragma once

#include <string>
#include <string_view>

namespace quillmere::server {

// Must be called once before any check; false when libsodium cannot start.
bool start_signatures();

// True when `signature_hex` (128 lowercase hex digits) is a valid detached signature of
// `message` by `public_key_hex` (64 lowercase hex digits). Malformed hex is simply false.
bool verify_signature(std::string_view message, std::string_view signature_hex,
                      std::string_view public_key_hex);

}  // namespace quillmere::server
