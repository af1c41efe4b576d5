// An Ed25519 key pair for the games-services tests (libsodium), with hex helpers.
#pragma once

#include <sodium.h>

#include <string>
#include <string_view>

#include "http_client.h"

namespace quillmere::test {

// Makes signed request forms for a throwaway Ed25519 key pair. Each Signer generates its own pair,
// and the form builders join the fields into a newline-separated message, sign it and send the
// signature in hex beside the same fields. A test that needs one player identity must therefore
// reuse one Signer.
inline std::string to_hex(const unsigned char* data, std::size_t size) {
  std::string hex(size * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), data, size);
  hex.pop_back();
  return hex;
}

class Signer {
 public:
  Signer() {
    // sodium_init returns 1 when the library is already initialised, so only a negative result is
    // a failure and several Signers can coexist.
    if (sodium_init() < 0) std::abort();
    crypto_sign_keypair(public_key_, secret_key_);
  }
  std::string key_hex() const { return to_hex(public_key_, sizeof public_key_); }
  std::string sign(std::string_view message) const {
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                         secret_key_);
    return to_hex(signature, sizeof signature);
  }

 private:
  unsigned char public_key_[crypto_sign_PUBLICKEYBYTES];
  unsigned char secret_key_[crypto_sign_SECRETKEYBYTES];
};

// The sign-in form of `name` with the key of `signer`, and a signed score report.
inline Fields signin_form(const std::string& name, const Signer& signer) {
  const std::string key = signer.key_hex();
  return {{"name", name}, {"key", key}, {"sig", signer.sign("quillmere-signin\n" + name + "\n" + key)}};
}

inline Fields score_form(const std::string& board, const std::string& name, const std::string& score,
                         const std::string& counter, const Signer& signer) {
  // The newlines keep neighbouring fields apart: score "1" with counter "23" signs differently
  // from "12" with "3".
  const std::string message = "quillmere-score\n" + board + "\n" + name + "\n" + score + "\n" + counter;
  return {{"board", board}, {"name", name}, {"score", score}, {"counter", counter}, {"sig", signer.sign(message)}};
}

}  // namespace quillmere::test
