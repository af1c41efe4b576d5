// SigningKey and the report counter (see signing_key.h). POSIX file calls are used for the
// key file because its permissions must be set when it is created, not afterwards.
#include "services/signing_key.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>
#include <utility>

#include "engine/assets.h"
#include "wire/hex.h"

namespace fs = std::filesystem;

namespace services {

namespace {

bool startSodium() {
  static const bool started = sodium_init() >= 0;
  return started;
}

std::string systemError(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// Reads exactly `size` bytes; false on a short file or an error.
bool readAll(int fd, unsigned char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::read(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

enum class ReadSeed { Read, Missing, Failed };

ReadSeed readSeed(const fs::path& file, unsigned char* seed, std::string& error) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    if (errno == ENOENT) return ReadSeed::Missing;
    error = systemError("cannot open the games key file");
    return ReadSeed::Failed;
  }
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0;
  if (!ok) {
    error = systemError("cannot inspect the games key file");
  } else if (!S_ISREG(st.st_mode) || st.st_size != static_cast<off_t>(SigningKey::kSeedBytes)) {
    error = "the games key file is damaged (not a key of the expected size)";
    ok = false;
  } else if (!readAll(fd, seed, SigningKey::kSeedBytes)) {
    error = systemError("cannot read the games key file");
    ok = false;
  }
  ::close(fd);
  return ok ? ReadSeed::Read : ReadSeed::Failed;
}

// Writes a new seed, owner-only, where no key file is. Returns true when `file` now holds a
// complete key, this one or one that another writer stored first; the caller then reads it
// back.
bool createSeedFile(const fs::path& file, std::string& error) {
  unsigned char seed[SigningKey::kSeedBytes];
  randombytes_buf(seed, sizeof seed);
  const bool stored = engine::writeFileDurably(file, {reinterpret_cast<const char*>(seed), sizeof seed},
                                               engine::kOwnerOnlyFile, engine::IfExists::Keep);
  const int failure = errno;
  sodium_memzero(seed, sizeof seed);
  if (!stored) {
    errno = failure;
    error = systemError("cannot store the games key file");
  }
  return stored;
}

}  // namespace

SigningKey::SigningKey(SigningKey&& other) noexcept
    : secret_(other.secret_), publicHex_(std::move(other.publicHex_)) {
  sodium_memzero(other.secret_.data(), other.secret_.size());
}

SigningKey::~SigningKey() { sodium_memzero(secret_.data(), secret_.size()); }

std::optional<SigningKey> SigningKey::loadOrCreate(const fs::path& file, std::string& error) {
  if (!startSodium()) {
    error = "the signing library cannot start";
    return std::nullopt;
  }
  unsigned char seed[kSeedBytes];
  ReadSeed read = readSeed(file, seed, error);
  if (read == ReadSeed::Missing) {
    if (!createSeedFile(file, error)) return std::nullopt;
    read = readSeed(file, seed, error);
  }
  if (read != ReadSeed::Read) {
    if (read == ReadSeed::Missing) error = "the games key file disappeared while it was created";
    sodium_memzero(seed, sizeof seed);
    return std::nullopt;
  }

  SigningKey key;
  unsigned char pk[crypto_sign_PUBLICKEYBYTES];
  static_assert(sizeof key.secret_ == crypto_sign_SECRETKEYBYTES);
  static_assert(kSeedBytes == crypto_sign_SEEDBYTES);
  crypto_sign_seed_keypair(pk, key.secret_.data(), seed);
  sodium_memzero(seed, sizeof seed);
  key.publicHex_ = wire::toHex({reinterpret_cast<const char*>(pk), sizeof pk});
  return key;
}

std::string SigningKey::signHex(std::string_view message) const {
  unsigned char sig[crypto_sign_BYTES];
  crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(message.data()),
                       message.size(), secret_.data());
  return wire::toHex({reinterpret_cast<const char*>(sig), sizeof sig});
}

std::optional<uint64_t> takeReportCounter(const fs::path& file, std::string& error) {
  uint64_t last = 0;
  if (auto text = engine::readFile(file)) {
    const char* begin = text->data();
    const char* end = begin + text->size();
    auto [ptr, rc] = std::from_chars(begin, end, last);
    if (text->empty() || rc != std::errc() || ptr != end) {
      error = "the report counter file is damaged";
      return std::nullopt;
    }
  } else {
    // Only a file that is not there at all starts the count; anything else that cannot be
    // read might hold a higher counter than the one we would use.
    struct stat st {};
    if (::lstat(file.c_str(), &st) == 0 || errno != ENOENT) {
      error = "cannot read the report counter file";
      return std::nullopt;
    }
  }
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
