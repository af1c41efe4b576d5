// The duel protocol's text formats, as plain functions with no runtime behind them (the
// fuzz target calls them directly): answers split at ";", the question packet, the entries
// of a player-list answer and the parsing of a room row.
//
// Answers come from the network and are taken as outside input: a room row is accepted only
// with its ten pieces and decimal 32-bit numbers, and nothing here assumes a size or a form
// that the answer has not been checked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "duel/karekterler.h"

namespace duel {

// Splits `text` at every ";": n separators give n + 1 pieces, so an empty text gives one
// empty piece and a text ending in ";" an empty last piece.
std::vector<std::string> splitAnswer(std::string_view text);

// The question packet sent at registration: each number followed by "-", then
// `rasgeCevapID`, then "-1". Twenty numbers give the 22 "-"-separated fields.
std::string questionPacket(const std::vector<int32_t>& soruIDs, int32_t rasgeCevapID);

// The most entries one player-list answer gives, and the most names `seen` holds: the
// lobby lists a few players, and an answer of any size is read in one short pass.
inline constexpr std::size_t kMaxPlayerListEntries = 1000;
inline constexpr std::size_t kMaxSeenNames = 10000;

// The entries of a player-list answer split into `pieces`. The last piece (the text after
// the final ";") is always skipped. A name already in `seen` is skipped too; every other
// name is appended to `seen` and gives an entry whose ID is its index in `pieces`, so IDs
// count skipped names. Entries keep the answer's order. Reading stops at
// kMaxPlayerListEntries entries, or when `seen` holds kMaxSeenNames names.
std::vector<Karekterler> playerListEntries(const std::vector<std::string>& pieces, std::vector<std::string>& seen);

// A room row: the first ten ";"-separated pieces in the order OdaAdi, KarakterAdi,
// OnlineDurumu, MactaDurum, RakipAd, Cevap, ToplamDogru, RasgeleSoruPaket, Startzaman, ID.
// Text pieces are taken as they stand; pieces after the tenth are ignored. Nothing when the
// answer has fewer than ten pieces or a number piece is not a decimal 32-bit integer.
std::optional<Karekterler> parseRoomRow(std::string_view answer);

// An optional "-" and one or more decimal digits, within the range of int32; nothing
// otherwise (no spaces, no "+", no empty text).
std::optional<int32_t> parseDecimalInt32(std::string_view text);

}  // namespace duel
