// Ed25519 verification through libsodium's crypto_sign_verify_detached.
#include "signatures.h"

#include <sodium.h>

#include "text.h"

namespace quillmere::server {

// Decodes a signature and a public key from hex and lets libsodium check them against a message;
// sodium_init must have run before, and its result 1, meaning already initialised, also counts as
// success here.
bool start_signatures() { return sodium_init() >= 0; }

bool verify_signature(std::string_view message, std::string_view signature_hex,
                      std::string_view public_key_hex) {
  const auto signature = decode_lowercase_hex(signature_hex, crypto_sign_BYTES);
  const auto key = decode_lowercase_hex(public_key_hex, crypto_sign_PUBLICKEYBYTES);
  // libsodium reads fixed sizes through bare pointers, so missing or wrongly sized input must stop
  // here.
  if (!signature || !key) return false;
  return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature->data()),
                                     reinterpret_cast<const unsigned char*>(message.data()),
                                     message.size(),
                                     reinterpret_cast<const unsigned char*>(key->data())) == 0;
}

}  // namespace quillmere::server
