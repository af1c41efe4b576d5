// libFuzzer target for the duel protocol's parsing of server answers: arbitrary bytes as a
// room row and as two player-list answers in one scene. Besides the sanitizers' checks, each
// run checks what the client relies on: splitting loses nothing, player-list entries are
// unique names at their answer's index, and a parsed room row reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "duel/protocol.h"

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

void checkSplit(std::string_view text, const std::vector<std::string>& pieces) {
  std::string joined;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i) joined.push_back(';');
    joined += pieces[i];
    check(pieces[i].find(';') == std::string::npos);
  }
  check(joined == text);
}

void checkPlayerList(const std::vector<std::string>& pieces, std::vector<std::string>& seen) {
  const std::set<std::string> before(seen.begin(), seen.end());
  const std::size_t seenBefore = seen.size();
  const auto entries = duel::playerListEntries(pieces, seen);
  check(seen.size() == seenBefore + entries.size());
  int64_t lastId = -1;
  std::set<std::string> names;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const duel::Karekterler& entry = entries[k];
    check(entry.ID > lastId);  // answer order
    lastId = entry.ID;
    check(static_cast<std::size_t>(entry.ID) + 1 < pieces.size());  // never the last piece
    check(entry.OdaAdi == pieces[static_cast<std::size_t>(entry.ID)]);
    check(entry.KarakterAdi == entry.OdaAdi);
    check(before.count(entry.OdaAdi) == 0);    // not seen in an earlier answer
    check(names.insert(entry.OdaAdi).second);  // nor twice in this one
    check(seen[seenBefore + k] == entry.OdaAdi);
  }
  // A name left out is either the last piece or one already seen.
  for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
    check(names.count(pieces[i]) == 1 || before.count(pieces[i]) == 1);
  }
}

void checkRoomRow(std::string_view text) {
  const auto row = duel::parseRoomRow(text);
  if (!row) return;
  for (const std::string* piece :
       {&row->OdaAdi, &row->KarakterAdi, &row->RakipAd, &row->Cevap, &row->RasgeleSoruPaket}) {
    check(piece->find(';') == std::string::npos);
  }
  // The record written back as a row parses to the same record.
  const std::string again = row->OdaAdi + ";" + row->KarakterAdi + ";" + std::to_string(row->OnlineDurumu) + ";" +
                            std::to_string(row->MactaDurum) + ";" + row->RakipAd + ";" + row->Cevap + ";" +
                            std::to_string(row->ToplamDogru) + ";" + row->RasgeleSoruPaket + ";" +
                            std::to_string(row->Startzaman) + ";" + std::to_string(row->ID);
  const auto reread = duel::parseRoomRow(again);
  check(reread.has_value());
  check(reread->ID == row->ID && reread->OdaAdi == row->OdaAdi && reread->KarakterAdi == row->KarakterAdi &&
        reread->OnlineDurumu == row->OnlineDurumu && reread->MactaDurum == row->MactaDurum &&
        reread->RakipAd == row->RakipAd && reread->Cevap == row->Cevap && reread->ToplamDogru == row->ToplamDogru &&
        reread->RasgeleSoruPaket == row->RasgeleSoruPaket && reread->Startzaman == row->Startzaman);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  checkRoomRow(text);

  // Two player-list answers of one scene: the bytes before the first NUL, then the rest.
  const std::size_t nul = text.find('\0');
  const std::string_view first = text.substr(0, nul);
  const std::string_view second = nul == std::string_view::npos ? "" : text.substr(nul + 1);
  std::vector<std::string> seen;
  for (const std::string_view answer : {first, second}) {
    const auto pieces = duel::splitAnswer(answer);
    checkSplit(answer, pieces);
    checkPlayerList(pieces, seen);
  }
  return 0;
}
