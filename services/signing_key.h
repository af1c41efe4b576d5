// The games-services layer's signing identity and its report counter, both kept in the data
// folder. The key pair is Ed25519 (libsodium); its 32-byte seed is stored with the public key
// it gives (so that a damaged file is told apart from a key), in a file readable and
// writable by the owner alone, with a second copy beside it; the seed never leaves this
// class: callers get the public key and signatures, as lowercase hex, which is how the game
// server reads them.
// The counter numbers the score reports; it is written to disk before each report goes out,
// so a restart never signs two reports with the same number.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace services {

class SigningKey {
 public:
  static constexpr size_t kSeedBytes = 32;

  SigningKey(const SigningKey&) = delete;
  SigningKey& operator=(const SigningKey&) = delete;
  SigningKey(SigningKey&& other) noexcept;
  SigningKey& operator=(SigningKey&&) = delete;
  ~SigningKey();

  // The key in `file`, checked against the public key stored with it. A damaged or missing
  // file is restored from the copy (copyOf(file)), the damaged one first set aside as
  // "<file>.bad-<n>"; a missing or damaged copy is written again from the key. Only when
  // both are lost is a new key made, and `note` (when given) gets one line for the log; on
  // the first start, with neither there, the new key is made without a note. A key file is
  // written to a temporary file created owner-only (0600), flushed, then linked to its
  // name, so the name never holds half a key and a good key is never replaced. None when the
  // file is not a regular file or cannot be read or written; `error` then says why (never
  // anything of the key itself).
  static std::optional<SigningKey> loadOrCreate(const std::filesystem::path& file, std::string& error,
                                                std::string* note = nullptr);
  // Where the second copy of the key in `file` is kept.
  static std::filesystem::path copyOf(const std::filesystem::path& file);
  // The key pair of a 32-byte seed (a key derived from a recovery code); none when the
  // signing library cannot start or the seed is not 32 bytes.
  static std::optional<SigningKey> fromSeed(std::string_view seed);

  // 64 lowercase hex digits.
  const std::string& publicKeyHex() const { return publicHex_; }
  // A detached signature of `message`: 128 lowercase hex digits.
  std::string signHex(std::string_view message) const;

 private:
  SigningKey() = default;

  std::array<unsigned char, 64> secret_{};  // libsodium's secret key: seed and public key
  std::string publicHex_;
};

// Takes the next report counter from `file`: the stored value plus one (1 when the file does
// not exist), or `above` plus one when that is more (the server's last accepted counter, when
// it refused one as not above it), written durably before it is returned. A file that does
// not read as a counter is set aside ("<file>.bad-<n>") and counted as 0, with a line for the
// log in `note`. None when the file cannot be read or set aside or the new value cannot be
// written; no counter may be used then.
std::optional<uint64_t> takeReportCounter(const std::filesystem::path& file, std::string& error, uint64_t above = 0,
                                          std::string* note = nullptr);

}  // namespace services
