// The duel protocol's text formats (see protocol.h). Only the standard library: the fuzz
// target compiles this file on its own.
#include "duel/protocol.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <unordered_set>

namespace duel {

std::vector<std::string> splitAnswer(std::string_view text) {
  std::vector<std::string> pieces;
  while (true) {
    const std::size_t semi = text.find(';');
    if (semi == std::string_view::npos) {
      pieces.emplace_back(text);
      return pieces;
    }
    pieces.emplace_back(text.substr(0, semi));
    text.remove_prefix(semi + 1);
  }
}

std::string questionPacket(const std::vector<int32_t>& soruIDs, int32_t rasgeCevapID) {
  std::string packet;
  for (const int32_t id : soruIDs) {
    packet += std::to_string(id);
    packet += '-';
  }
  packet += std::to_string(rasgeCevapID);
  packet += "-1";
  return packet;
}

std::vector<Karekterler> playerListEntries(const std::vector<std::string>& pieces, std::vector<std::string>& seen) {
  std::vector<Karekterler> entries;
  // A set beside the list, so that an answer of many names is read in one pass rather than
  // one pass over the list per name. It holds copies: views into `seen` would dangle when
  // the list grows.
  std::unordered_set<std::string> known(seen.begin(), seen.end());
  // `i + 1 < size` rather than `i <= size - 2`: an empty list must not wrap around.
  for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
    if (entries.size() >= kMaxPlayerListEntries || seen.size() >= kMaxSeenNames) break;
    const std::string& name = pieces[i];
    if (!known.insert(name).second) continue;
    seen.push_back(name);
    entries.emplace_back(name, name, 1, 0, "", "", 0, "", 0, static_cast<int32_t>(i));
  }
  return entries;
}

std::optional<int32_t> parseDecimalInt32(std::string_view text) {
  const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<Karekterler> parseRoomRow(std::string_view answer) {
  constexpr std::size_t kPieces = 10;
  std::array<std::string_view, kPieces> piece;
  std::size_t count = 0;
  while (count < kPieces) {
    const std::size_t semi = answer.find(';');
    piece[count++] = answer.substr(0, semi);
    if (semi == std::string_view::npos) break;
    answer.remove_prefix(semi + 1);
  }
  if (count < kPieces) return std::nullopt;

  const auto online = parseDecimalInt32(piece[2]);
  const auto inMatch = parseDecimalInt32(piece[3]);
  const auto correct = parseDecimalInt32(piece[6]);
  const auto start = parseDecimalInt32(piece[8]);
  const auto id = parseDecimalInt32(piece[9]);
  if (!online || !inMatch || !correct || !start || !id) return std::nullopt;
  return Karekterler(std::string(piece[0]), std::string(piece[1]), *online, *inMatch, std::string(piece[4]),
                     std::string(piece[5]), *correct, std::string(piece[7]), *start, *id);
}

}  // namespace duel
