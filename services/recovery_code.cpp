// The recovery code (see recovery_code.h).
#include "services/recovery_code.h"

#include <sodium.h>

#include "engine/storage.h"

namespace services {

namespace {

// Makes, reads, stores and loads the code that moves an account, and derives its key pair. Making
// a code and reading a typed one both end in the same grouped text. The key is hashed from that
// text, hyphens included, so typed input has to pass through readRecoveryCode before recoveryKey,
// or another key comes out.
constexpr size_t kGroup = 5;

std::string grouped(std::string_view symbols) {
  std::string out;
  for (size_t i = 0; i < symbols.size(); ++i) {
    // Hyphens go in before symbols 5, 10 and 15 counted from 0, so 20 symbols give 23 characters.
    if (i > 0 && i % kGroup == 0) out.push_back('-');
    out.push_back(symbols[i]);
  }
  return out;
}

}  // namespace

// Each draw picks evenly among 32 letters, 5 bits, so 20 draws give 100; empty when libsodium
// cannot start.
std::string makeRecoveryCode() {
  if (sodium_init() < 0) return {};
  std::string symbols;
  for (size_t i = 0; i < kRecoverySymbols; ++i)
    symbols.push_back(kRecoveryAlphabet[randombytes_uniform(static_cast<uint32_t>(kRecoveryAlphabet.size()))]);
  return grouped(symbols);
}

std::optional<std::string> readRecoveryCode(std::string_view typed) {
  std::string symbols;
  for (char c : typed) {
    if (c == ' ' || c == '-') continue;
    // Capitals come first because the swaps below test capitals only: "l" becomes "L", then "1". A
    // "u" becomes "U", which the alphabet lacks, and the code is refused.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == 'O') c = '0';
    if (c == 'I' || c == 'L') c = '1';
    if (kRecoveryAlphabet.find(c) == std::string_view::npos) return std::nullopt;
    symbols.push_back(c);
  }
  if (symbols.size() != kRecoverySymbols) return std::nullopt;
  return grouped(symbols);
}

std::optional<SigningKey> recoveryKey(std::string_view code) {
  if (sodium_init() < 0) return std::nullopt;
  // The code carries about 100 random bits, so a keyed hash is enough to derive its key; the
  // hash key only keeps the derivation apart from any other use of the same text.
  static constexpr unsigned char kPurpose[crypto_generichash_KEYBYTES] = "quillmere account recovery v1";
  unsigned char seed[SigningKey::kSeedBytes];
  crypto_generichash(seed, sizeof seed, reinterpret_cast<const unsigned char*>(code.data()), code.size(), kPurpose,
                     sizeof kPurpose);
  auto key = SigningKey::fromSeed({reinterpret_cast<const char*>(seed), sizeof seed});
  // The seed alone is enough to rebuild the private key.
  sodium_memzero(seed, sizeof seed);
  return key;
}

std::optional<std::string> loadOrCreateRecoveryCode(const std::filesystem::path& file, std::string& error) {
  if (auto stored = engine::readFile(file)) {
    // A damaged file ends the call and stays as it is; no new code replaces it.
    if (auto code = readRecoveryCode(*stored)) return code;
    error = "the recovery code file is damaged";
    return std::nullopt;
  }
  std::error_code ec;
  // A failed read does not prove the file absent. Links are not followed here, so a dangling one
  // counts as present.
  if (std::filesystem::symlink_status(file, ec).type() != std::filesystem::file_type::not_found) {
    error = "the recovery code file cannot be read";
    return std::nullopt;
  }
  const std::string code = makeRecoveryCode();
  if (code.empty()) {
    error = "the signing library cannot start";
    return std::nullopt;
  }
  if (!engine::writeFileDurably(file, code, engine::kOwnerOnlyFile, engine::IfExists::Keep)) {
    error = "cannot store the recovery code file";
    return std::nullopt;
  }
  // Another run may have stored its code first: the one on disk is the code.
  auto stored = engine::readFile(file);
  auto kept = stored ? readRecoveryCode(*stored) : std::nullopt;
  if (!kept) error = "the recovery code file cannot be read back after it was made";
  return kept;
}

bool storeRecoveryCode(const std::filesystem::path& file, std::string_view code, std::string& error) {
  if (!engine::writeFileDurably(file, code, engine::kOwnerOnlyFile, engine::IfExists::Replace)) {
    error = "cannot store the recovery code file";
    return false;
  }
  return true;
}

}  // namespace services
