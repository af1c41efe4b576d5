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

namespace fs = std::filesystem;

namespace services {

namespace {

bool startSodium() {
  static const bool started = sodium_init() >= 0;
  return started;
}

std::string toHex(const unsigned char* data, size_t size) {
  std::string hex(size * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), data, size);
  hex.pop_back();
  return hex;
}

std::string systemError(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

bool writeAll(int fd, const unsigned char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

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

void syncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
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

// Writes a new seed under a temporary name (created exclusively, owner-only) and links it to
// `file`. Returns true when `file` now holds a complete key, this one or one that another
// writer linked first; the caller then reads it back.
bool createSeedFile(const fs::path& file, std::string& error) {
  unsigned char seed[SigningKey::kSeedBytes];
  randombytes_buf(seed, sizeof seed);
  unsigned char tag[8];
  randombytes_buf(tag, sizeof tag);
  const fs::path temp = file.parent_path() / ("." + file.filename().string() + ".new-" + toHex(tag, sizeof tag));

  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    sodium_memzero(seed, sizeof seed);
    error = systemError("cannot create the games key file");
    return false;
  }
  bool ok = writeAll(fd, seed, sizeof seed) && ::fsync(fd) == 0;
  sodium_memzero(seed, sizeof seed);
  ok = (::close(fd) == 0) && ok;
  if (!ok) {
    error = systemError("cannot write the games key file");
    ::unlink(temp.c_str());
    return false;
  }
  // link() never replaces: a key that exists (perhaps already bound to the account on the
  // server) stays as it is.
  const bool linked = ::link(temp.c_str(), file.c_str()) == 0;
  const int linkErrno = errno;
  ::unlink(temp.c_str());
  if (!linked && linkErrno != EEXIST) {
    errno = linkErrno;
    error = systemError("cannot store the games key file");
    return false;
  }
  syncFolder(file.parent_path());
  return true;
}

}  // namespace

std::string signinMessage(std::string_view name, std::string_view publicKeyHex) {
  std::string m = "quillmere-signin\n";
  m.append(name).append("\n").append(publicKeyHex);
  return m;
}

std::string scoreMessage(std::string_view board, std::string_view name, std::string_view score,
                         std::string_view counter) {
  std::string m = "quillmere-score\n";
  m.append(board).append("\n").append(name).append("\n").append(score).append("\n").append(counter);
  return m;
}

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
  key.publicHex_ = toHex(pk, sizeof pk);
  return key;
}

std::string SigningKey::signHex(std::string_view message) const {
  unsigned char sig[crypto_sign_BYTES];
  crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(message.data()),
                       message.size(), secret_.data());
  return toHex(sig, sizeof sig);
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
