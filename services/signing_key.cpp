// SigningKey and the report counter (see signing_key.h). The key file is read into memory
// that is wiped after use, and created owner-only, both through the storage seam
// (engine/storage.h).
#include "services/signing_key.h"

#include <sodium.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>
#include <utility>

#include "engine/storage.h"
#include "wire/hex.h"

namespace fs = std::filesystem;

namespace services {

namespace {

bool startSodium() {
  static const bool started = sodium_init() >= 0;
  return started;
}

std::string systemError(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// What a key file holds: the seed, then the public key it gives, so that a damaged file is
// told apart from a key. A file of the seed alone, as earlier versions wrote it, is still
// read; it cannot be checked on its own.
constexpr size_t kPublicBytes = crypto_sign_PUBLICKEYBYTES;
constexpr size_t kFileBytes = SigningKey::kSeedBytes + kPublicBytes;

enum class KeyState { Good, Missing, Damaged, Failed };

struct KeyFile {
  KeyState state = KeyState::Missing;
  unsigned char seed[SigningKey::kSeedBytes] = {};
  bool checked = false;  // the file carried the public key, and it matched
  ~KeyFile() { sodium_memzero(seed, sizeof seed); }
};

void publicKeyOf(const unsigned char* seed, unsigned char* pk) {
  unsigned char sk[crypto_sign_SECRETKEYBYTES];
  crypto_sign_seed_keypair(pk, sk, seed);
  sodium_memzero(sk, sizeof sk);
}

// Reads `file`. Failed (with `error`) only when it is there but cannot be used as a file at
// all (not a regular file, not readable): such a file is left alone.
void readKeyFile(const fs::path& file, KeyFile& key, std::string& error) {
  unsigned char bytes[kFileBytes];
  size_t size = 0;
  switch (engine::readSmallFile(file, bytes, sizeof bytes, size)) {
    case engine::SmallFile::Missing:
      key.state = KeyState::Missing;
      break;
    case engine::SmallFile::Failed:
      error = systemError(size ? "cannot read the games key file" : "cannot open the games key file");
      key.state = KeyState::Failed;
      break;
    case engine::SmallFile::NotAFile:
      error = "the games key file is not a regular file";
      key.state = KeyState::Failed;
      break;
    case engine::SmallFile::TooLarge:
      key.state = KeyState::Damaged;
      break;
    case engine::SmallFile::Read:
      if (size != kFileBytes && size != SigningKey::kSeedBytes) {
        key.state = KeyState::Damaged;
        break;
      }
      std::memcpy(key.seed, bytes, SigningKey::kSeedBytes);
      key.state = KeyState::Good;
      if (size == kFileBytes) {
        unsigned char pk[kPublicBytes];
        publicKeyOf(key.seed, pk);
        key.checked = sodium_memcmp(pk, bytes + SigningKey::kSeedBytes, kPublicBytes) == 0;
        if (!key.checked) key.state = KeyState::Damaged;
      }
      break;
  }
  sodium_memzero(bytes, sizeof bytes);
}

// Stores `seed` with its public key, owner-only, where no file of that name is. True when the
// file now holds a complete key (this one, or one another run stored first).
bool storeKeyFile(const fs::path& file, const unsigned char* seed, std::string& error) {
  unsigned char bytes[kFileBytes];
  std::memcpy(bytes, seed, SigningKey::kSeedBytes);
  publicKeyOf(seed, bytes + SigningKey::kSeedBytes);
  const bool stored = engine::writeFileDurably(file, {reinterpret_cast<const char*>(bytes), sizeof bytes},
                                               engine::kOwnerOnlyFile, engine::IfExists::Keep);
  const int failure = errno;
  sodium_memzero(bytes, sizeof bytes);
  if (!stored) {
    errno = failure;
    error = systemError("cannot store the games key file");
  }
  return stored;
}

// Moves a damaged key file aside, so that the good key can take its name; false (with
// `error`) when it cannot be moved.
bool setDamagedAside(const fs::path& file, std::string& error) {
  std::string why;
  if (engine::setAside(file, why)) return true;
  error = "the damaged games key file cannot be moved aside: " + why;
  return false;
}

bool sameSeed(const KeyFile& a, const KeyFile& b) { return sodium_memcmp(a.seed, b.seed, SigningKey::kSeedBytes) == 0; }

}  // namespace

SigningKey::SigningKey(SigningKey&& other) noexcept : secret_(other.secret_), publicHex_(std::move(other.publicHex_)) {
  sodium_memzero(other.secret_.data(), other.secret_.size());
}

SigningKey::~SigningKey() { sodium_memzero(secret_.data(), secret_.size()); }

fs::path SigningKey::copyOf(const fs::path& file) {
  fs::path copy = file;
  copy += ".copy";
  return copy;
}

std::optional<SigningKey> SigningKey::loadOrCreate(const fs::path& file, std::string& error, std::string* note) {
  if (!startSodium()) {
    error = "the signing library cannot start";
    return std::nullopt;
  }
  const fs::path copyFile = copyOf(file);
  // A write cut short by a crash leaves its temporary file, which holds the secret.
  engine::removeStaleTemporaries(file);
  engine::removeStaleTemporaries(copyFile);
  KeyFile primary, copy;
  readKeyFile(file, primary, error);
  if (primary.state == KeyState::Failed) return std::nullopt;
  std::string copyError;
  readKeyFile(copyFile, copy, copyError);  // a copy that cannot be used is left alone

  const KeyFile* chosen = nullptr;
  KeyFile fresh;
  const bool primaryUsable =
      primary.state == KeyState::Good &&
      // A seed-only file that differs from a checked copy is the damaged one of the two.
      (primary.checked || copy.state != KeyState::Good || !copy.checked || sameSeed(primary, copy));
  if (primaryUsable) {
    chosen = &primary;
  } else if (copy.state == KeyState::Good) {
    if (primary.state != KeyState::Missing && !setDamagedAside(file, error)) return std::nullopt;
    if (!storeKeyFile(file, copy.seed, error)) return std::nullopt;
    if (note) *note = "games: the games key file was damaged or missing and is restored from its copy";
    chosen = &copy;
  } else {
    const bool firstStart = primary.state == KeyState::Missing && copy.state == KeyState::Missing;
    if (primary.state == KeyState::Damaged && !setDamagedAside(file, error)) return std::nullopt;
    if (!firstStart && note)
      *note =
          "games: the games key and its copy are both damaged or missing; a new key is made, "
          "which the game server does not know";
    randombytes_buf(fresh.seed, sizeof fresh.seed);
    fresh.state = KeyState::Good;
    if (!storeKeyFile(file, fresh.seed, error)) return std::nullopt;
    // Another run may have stored its key first: the one on disk is the key.
    readKeyFile(file, fresh, error);
    if (fresh.state != KeyState::Good) {
      if (error.empty()) error = "the games key file cannot be read back after it was made";
      return std::nullopt;
    }
    chosen = &fresh;
  }

  // The copy follows the key in use: written where it is missing, replaced (the old one set
  // aside) where it is damaged or holds another key.
  if (copy.state != KeyState::Failed && !(copy.state == KeyState::Good && copy.checked && sameSeed(copy, *chosen))) {
    std::string ignored;
    const bool cleared = copy.state == KeyState::Missing || engine::setAside(copyFile, ignored).has_value();
    if (cleared) storeKeyFile(copyFile, chosen->seed, ignored);
    // A copy set aside is said once, like a damaged key file; one written where none was is
    // not news.
    if (note && note->empty() && copy.state != KeyState::Missing)
      *note = cleared ? "games: the games key's copy was damaged, old or of another key; it is set aside and "
                        "written again from the key"
                      : "games: the games key's copy was damaged, old or of another key and cannot be set aside: " +
                            ignored;
  }

  SigningKey key;
  unsigned char pk[crypto_sign_PUBLICKEYBYTES];
  static_assert(sizeof key.secret_ == crypto_sign_SECRETKEYBYTES);
  static_assert(kSeedBytes == crypto_sign_SEEDBYTES);
  crypto_sign_seed_keypair(pk, key.secret_.data(), chosen->seed);
  key.publicHex_ = wire::toHex({reinterpret_cast<const char*>(pk), sizeof pk});
  return key;
}

std::optional<SigningKey> SigningKey::fromSeed(std::string_view seed) {
  if (!startSodium() || seed.size() != kSeedBytes) return std::nullopt;
  SigningKey key;
  unsigned char pk[crypto_sign_PUBLICKEYBYTES];
  crypto_sign_seed_keypair(pk, key.secret_.data(), reinterpret_cast<const unsigned char*>(seed.data()));
  key.publicHex_ = wire::toHex({reinterpret_cast<const char*>(pk), sizeof pk});
  return key;
}

std::string SigningKey::signHex(std::string_view message) const {
  unsigned char sig[crypto_sign_BYTES];
  crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                       secret_.data());
  return wire::toHex({reinterpret_cast<const char*>(sig), sizeof sig});
}

std::optional<uint64_t> takeReportCounter(const fs::path& file, std::string& error, uint64_t above, std::string* note) {
  engine::removeStaleTemporaries(file);  // of a write cut short by a crash
  uint64_t last = 0;
  if (auto text = engine::readFile(file)) {
    const char* begin = text->data();
    const char* end = begin + text->size();
    auto [ptr, rc] = std::from_chars(begin, end, last);
    if (text->empty() || rc != std::errc() || ptr != end) {
      // Kept for a look, and counted again from nothing: the server's refusal of a counter not
      // above its last gives that last, and the report goes again above it.
      std::string why;
      const auto aside = engine::setAside(file, why);
      if (!aside) {
        error = "the report counter file is damaged and cannot be moved aside: " + why;
        return std::nullopt;
      }
      last = 0;
      if (note)
        *note = "games: the report counter file was damaged; kept as " + aside->filename().string() +
                ", counting on from the server's last accepted report";
    }
  } else {
    // Only a file that is not there at all starts the count; anything else that cannot be
    // read might hold a higher counter than the one we would use.
    std::error_code ec;
    if (fs::symlink_status(file, ec).type() != fs::file_type::not_found) {
      error = "cannot read the report counter file";
      return std::nullopt;
    }
  }
  last = std::max(last, above);
  if (last == std::numeric_limits<uint64_t>::max()) {
    error = "the report counter is exhausted";
    return std::nullopt;
  }
  const uint64_t next = last + 1;
  if (!engine::writeFileDurably(file, std::to_string(next))) {
    error = "cannot store the report counter";
    return std::nullopt;
  }
  return next;
}

}  // namespace services
