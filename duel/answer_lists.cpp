// The duel's answer layouts (see answer_lists.h).
#include "duel/answer_lists.h"

#include "duel/protocol.h"

namespace duel {

namespace {

// Every text needs 20 entries of 0..3, one per question; for a missing entry RasgeleSoruSor falls
// back to position 0.
const std::array<std::string, kListeSayisi> kListeler = {
    "1,3,2,1,0,1,3,2,1,0,1,3,2,1,0,1,3,2,1,0",
    "0,1,3,1,2,0,1,3,1,1,0,2,3,1,1,0,1,3,1,1",
    "3,3,2,1,0,3,3,2,1,1,3,3,2,1,0,3,3,3,1,0",
    "0,2,3,1,3,0,1,2,3,1,0,1,3,1,3,0,1,3,1,1",
};

const std::string kRakipYanlis = "0,2,3,1,3,0,1,2,3,1,0,1,3,1,3,0,1,3,1,1";

}  // namespace

const std::string& cevapListesi(int32_t listNo) {
  if (listNo < 0 || listNo >= kListeSayisi) return kListeler[0];
  return kListeler[static_cast<size_t>(listNo)];
}

const std::string& rakipYanlisListesi() { return kRakipYanlis; }

std::optional<int32_t> listeKonumu(std::string_view liste, int32_t k) {
  if (k < 0) return std::nullopt;
  // Each pass cuts the first entry off the local view, so i counts the entries dropped: "0,2,3"
  // with k = 2 is down to "3" when it matches.
  for (int32_t i = 0;; ++i) {
    const std::size_t comma = liste.find(',');
    if (i == k) {
      // At the last entry comma is npos, and substr then takes the rest.
      const auto konum = parseDecimalInt32(liste.substr(0, comma));
      if (!konum || *konum < 0 || *konum > 3) return std::nullopt;
      return konum;
    }
    if (comma == std::string_view::npos) return std::nullopt;
    liste.remove_prefix(comma + 1);
  }
}

std::optional<int32_t> rakipSecimi(std::string_view liste, int32_t flag, int32_t k) {
  // Flag 0 can still score where the lists agree: layout 0 and the wrong list both hold 1 at k =
  // 3.
  return flag != 0 ? listeKonumu(liste, k) : listeKonumu(rakipYanlisListesi(), k);
}

std::string harf(int32_t konum) {
  if (konum < 0 || konum > 3) return "?";
  return std::string(1, static_cast<char>('A' + konum));
}

std::vector<int> gosterilenIsaretler(int32_t rakip, std::optional<int32_t> oyuncu) {
  std::vector<int> isaretler;
  if (rakip >= 0 && rakip <= 3) isaretler.push_back(3 * rakip);
  // Both at 2 gives 6, 7, 8; opponent 2 and player 0 gives 6, 1.
  if (oyuncu && *oyuncu >= 0 && *oyuncu <= 3) {
    isaretler.push_back(3 * *oyuncu + 1);
    if (*oyuncu == rakip) isaretler.push_back(3 * *oyuncu + 2);
  }
  return isaretler;
}

}  // namespace duel
