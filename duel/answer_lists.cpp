// The duel's answer layouts (see answer_lists.h).
#include "duel/answer_lists.h"

#include "duel/protocol.h"

namespace duel {

namespace {

// Each list holds exactly kDuelQuestions entries, and listPosition parses them from the text on
// demand.
const std::array<std::string, kLayoutCount> kLayouts = {
    "1,3,2,1,0,1,3,2,1,0,1,3,2,1,0,1,3,2,1,0",
    "0,1,3,1,2,0,1,3,1,1,0,2,3,1,1,0,1,3,1,1",
    "3,3,2,1,0,3,3,2,1,1,3,3,2,1,0,3,3,3,1,0",
    "0,2,3,1,3,0,1,2,3,1,0,1,3,1,3,0,1,3,1,1",
};

const std::string kOpponentWrong = "0,2,3,1,3,0,1,2,3,1,0,1,3,1,3,0,1,3,1,1";

}  // namespace

const std::string& layoutList(int32_t listNo) {
  if (listNo < 0 || listNo >= kLayoutCount) return kLayouts[0];
  return kLayouts[static_cast<size_t>(listNo)];
}

const std::string& opponentWrongList() { return kOpponentWrong; }

// Walks the list by cutting entries off the front of its own view, so the caller's text stays
// whole: for "1,3,2" and k = 2 it drops "1,", then "3,", and parses "2".
std::optional<int32_t> listPosition(std::string_view liste, int32_t k) {
  if (k < 0) return std::nullopt;
  for (int32_t i = 0;; ++i) {
    const std::size_t comma = liste.find(',');
    if (i == k) {
      // In the last entry comma is npos, so substr takes all that remains.
      const auto konum = parseDecimalInt32(liste.substr(0, comma));
      if (!konum || *konum < 0 || *konum > 3) return std::nullopt;
      return konum;
    }
    // Must come before the cut: npos + 1 wraps to 0, which would remove nothing and repeat the
    // last entry for later indexes.
    if (comma == std::string_view::npos) return std::nullopt;
    liste.remove_prefix(comma + 1);
  }
}

std::optional<int32_t> opponentPick(std::string_view liste, int32_t flag, int32_t k) {
  // Flag 0 can still hit the right answer where both lists agree, as at k = 0 on layout 1.
  return flag != 0 ? listPosition(liste, k) : listPosition(opponentWrongList(), k);
}

std::string positionLetter(int32_t konum) {
  if (konum < 0 || konum > 3) return "?";
  return std::string(1, static_cast<char>('A' + konum));
}

std::vector<int> markersShown(int32_t rakip, std::optional<int32_t> oyuncu) {
  std::vector<int> isaretler;
  if (rakip >= 0 && rakip <= 3) isaretler.push_back(3 * rakip);
  if (oyuncu && *oyuncu >= 0 && *oyuncu <= 3) {
    isaretler.push_back(3 * *oyuncu + 1);
    // Added on top of the two single markers: both at 2 gives 6, 7, 8.
    if (*oyuncu == rakip) isaretler.push_back(3 * *oyuncu + 2);
  }
  return isaretler;
}

}  // namespace duel
