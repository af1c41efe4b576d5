// Ed25519 checks for the games-services reports (libsodium). Keys and signatures travel
// as lowercase hex; the signed messages are built here so that the server and its tests
// agree on them byte for byte.
#pragma once

#include <string>
#include <string_view>

namespace quillmere::server {

// Must be called once before any check; false when libsodium cannot start.
bool start_signatures();

// "quillmere-signin\n" + name + "\n" + key
std::string signin_message(std::string_view name, std::string_view public_key_hex);

// "quillmere-score\n" + board + "\n" + name + "\n" + score + "\n" + counter
std::string score_message(std::string_view board, std::string_view name, std::string_view score,
                          std::string_view counter);

// True when `signature_hex` (128 lowercase hex digits) is a valid detached signature of
// `message` by `public_key_hex` (64 lowercase hex digits). Malformed hex is simply false.
bool verify_signature(std::string_view message, std::string_view signature_hex,
                      std::string_view public_key_hex);

}  // namespace quillmere::server
