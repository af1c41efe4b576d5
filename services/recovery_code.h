// The recovery code of a player's account: 20 symbols of a 32-letter alphabet without the
// letters read as digits (I, L, O, U), shown in four groups of five ("K7Q2M-4XH9C-..."),
// about 100 random bits. The player keeps it; the code's own key pair, derived from it, signs
// the move of the account to a new installation, and only that key pair's public half ever
// reaches the game server, which therefore holds nothing from which a signature could be
// made. The code is kept in the data folder, readable by the owner alone, so that the
// settings can show it again; it is never logged.
// Relies on: libsodium (random bytes, keyed BLAKE2b for the derivation).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "services/signing_key.h"

namespace services {

inline constexpr std::string_view kRecoveryAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
inline constexpr size_t kRecoverySymbols = 20;

// A new code, grouped for showing.
std::string makeRecoveryCode();

// The code as typed, in its grouped form: case, spaces and hyphens do not matter, and O, I
// and L read as 0, 1 and 1; none when it is not 20 symbols of the alphabet.
std::optional<std::string> readRecoveryCode(std::string_view typed);

// The key pair of a code (grouped form); none when the signing library cannot start.
std::optional<SigningKey> recoveryKey(std::string_view code);

// The code stored in `file`, or a new one stored there first (owner-only, durably). None
// when the file cannot be read or written, or holds no code; `error` says why (never the code).
std::optional<std::string> loadOrCreateRecoveryCode(const std::filesystem::path& file, std::string& error);

// Stores `code` in `file` in place of what it holds (a code typed to move the account here).
bool storeRecoveryCode(const std::filesystem::path& file, std::string_view code, std::string& error);

}  // namespace services
