// The player-name rules (see player_name.h).
#include "wire/player_name.h"

#include <algorithm>

#include "wire/utf8.h"

namespace wire {

namespace {

// The letters beyond A-Z of Spanish, French and Turkish, upper and lower case.
constexpr char32_t kAccentedLetters[] = {
    U'À', U'Á', U'Â', U'Æ', U'Ç', U'È', U'É', U'Ê', U'Ë', U'Í', U'Î', U'Ï', U'Ñ', U'Ó', U'Ô', U'Ù', U'Ú',
    U'Û', U'Ü', U'à', U'á', U'â', U'æ', U'ç', U'è', U'é', U'ê', U'ë', U'í', U'î', U'ï', U'ñ', U'ó', U'ô',
    U'ö', U'ù', U'ú', U'û', U'ü', U'ÿ', U'Ö', U'Ğ', U'ğ', U'İ', U'ı', U'Œ', U'œ', U'Ş', U'ş', U'Ÿ',
};

}  // namespace

bool isPlayerNameCharacter(char32_t c) {
  if ((c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9')) return true;
  if (c == U' ' || c == U'_' || c == U'-') return true;
  // The table is not in code point order (Ö follows ÿ), so this has to be a linear search, not a
  // binary one.
  return std::find(std::begin(kAccentedLetters), std::end(kAccentedLetters), c) != std::end(kAccentedLetters);
}

// Spaces can be checked on raw bytes because no multi-byte UTF-8 sequence contains the byte of a
// space.
bool isPlayerName(std::string_view name) {
  if (name.empty() || name.front() == ' ' || name.back() == ' ') return false;
  if (name.find("  ") != std::string_view::npos) return false;
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < name.size();) {
    // The loop header has no step, so it relies on decodeUtf8 to move pos past the character read.
    const auto c = decodeUtf8(name, pos);
    if (!c || !isPlayerNameCharacter(*c)) return false;
    // Counts characters, not bytes: "Çağ" takes five bytes but counts as three, just enough. The
    // seventeenth character ends the scan.
    if (++count > kPlayerNameMax) return false;
  }
  return count >= kPlayerNameMin;
}

std::string tidyPlayerName(std::string_view typed) {
  std::string out;
  for (const char ch : typed) {
    if (ch == ' ' && (out.empty() || out.back() == ' ')) continue;
    out.push_back(ch);
  }
  // Runs are already cut to one space, so a single pop is enough: "  a  b " becomes "a b". A text
  // of spaces only becomes empty, which isPlayerName refuses.
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace wire
