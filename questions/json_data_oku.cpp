// The question bank (see json_data_oku.h).
#include "questions/json_data_oku.h"

#include <fstream>
#include <sstream>

#include "engine/object.h"
#include "engine/runtime.h"
#include "keys/keys.h"
#include "questions/question_set.h"
#include "questions/set_reading.h"

namespace questions {

namespace {

// A list of questions as the driver shows it: one object per record, with the record's six
// fields under their own names, in list order.
nlohmann::json recordsJson(const std::vector<Sorular>& list) {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& q : list)
    out.push_back({{"SoruID", q.SoruID},
                   {"SoruTxt", q.SoruTxt},
                   {"DogruCevap", q.DogruCevap},
                   {"YanlisCevapA", q.YanlisCevapA},
                   {"YanlisCevapB", q.YanlisCevapB},
                   {"YanlisCevapC", q.YanlisCevapC}});
  return out;
}

}  // namespace

JsonDataOku::JsonDataOku() {
  for (auto [name, list] : {std::pair{"SorularENlist", &SorularENlist}, std::pair{"SorularESlist", &SorularESlist},
                            std::pair{"SorularFRlist", &SorularFRlist}, std::pair{"SorularTRlist", &SorularTRlist}})
    expose(name, [this, list = list] {  // named again: clang 14 captures no structured binding
      takeSets();
      return recordsJson(*list);
    });
  expose("ItemDataEN", [this] { return nlohmann::json(ItemData(0)); });
  expose("ItemDataES", [this] { return nlohmann::json(ItemData(1)); });
  expose("ItemDataFR", [this] { return nlohmann::json(ItemData(2)); });
  expose("ItemDataTR", [this] { return nlohmann::json(ItemData(3)); });
  expose("SadeceSoruList", [this] { return SadeceSoruList; });
  expose("SadeceDogruCevapListe", [this] { return SadeceDogruCevapListe; });
}

// Sets read ahead, or left to the first use (set_reading.h), are taken at that use: the start of
// the game does not wait for them.
void JsonDataOku::onStart() {
  if (prefetchPending(runtime().assets())) setsAhead_ = true;
  else Yukle();
}

void JsonDataOku::takeSets() const {
  if (setsAhead_) const_cast<JsonDataOku*>(this)->Yukle();
}

// All four sets are read and parsed first (ahead of need when the game started that, see
// set_reading.h); a set that is not JSON stops the load before any list is filled. Then the
// lists are filled in language order, and the first element that breaks the format stops the
// load there: that list keeps the questions before it, the lists after it stay empty.
void JsonDataOku::Yukle() {
  setsAhead_ = false;
  std::optional<ReadSets> sets = takePrefetchedSets(runtime().assets());
  if (!sets) sets = readSets(runtime().assets());
  setsParsed_ = 0;
  for (int lang = 0; lang < 4; ++lang) {
    const ReadSet& set = (*sets)[lang];
    const std::string name = kQuestionSetAssets[lang];
    switch (set.outcome) {
      case ReadSet::Outcome::Parsed:
        break;
      case ReadSet::Outcome::Unreadable:
        runtime().log().write(name + ": the question set cannot be read");
        return;
      case ReadSet::Outcome::NotJson:
        runtime().log().write(name + ": not valid JSON at byte " + std::to_string(set.errorByte));
        return;
      case ReadSet::Outcome::NumberOutOfRange:
        runtime().log().write(name + ": not valid JSON: a number is out of range");
        return;
    }
    setsParsed_ = lang + 1;
  }
  OrjinalVeriyiEkle(*sets);
}

SetDocument JsonDataOku::ItemData(int language) const {
  takeSets();
  if (language < 0 || language >= setsParsed_) return nullptr;
  auto text = runtime().assets().readText(kQuestionSetAssets[language]);
  return text ? SetDocument::parse(*text, nullptr, /*allow_exceptions=*/false) : SetDocument();
}

std::vector<Sorular>* JsonDataOku::listFor(int language) {
  switch (language) {
    case 0:
      return &SorularENlist;
    case 1:
      return &SorularESlist;
    case 2:
      return &SorularFRlist;
    case 3:
      return &SorularTRlist;
    default:
      return nullptr;
  }
}

void JsonDataOku::OrjinalVeriyiEkle(ReadSets& sets) {
  for (int lang = 0; lang < 4; ++lang) listFor(lang)->clear();
  for (int lang = 0; lang < 4; ++lang) {
    *listFor(lang) = std::move(sets[lang].questions);
    if (const auto& err = sets[lang].error) {
      runtime().log().write(std::string(kQuestionSetAssets[lang]) + ": element " + std::to_string(err->position) +
                            ": " + err->reason);
      return;
    }
  }
}

const Sorular* JsonDataOku::IdleBul(int32_t Idim) const {
  takeSets();
  const int language = keys::languageIndex(runtime().prefs().getInt(keys::DilDeger));
  const std::vector<Sorular>* list = const_cast<JsonDataOku*>(this)->listFor(language);
  if (!list) return nullptr;
  for (const auto& q : *list)
    if (q.SoruID == Idim) return &q;
  return nullptr;
}

void JsonDataOku::SadeceSorulariVer() {
  takeSets();
  for (const auto& q : SorularENlist) SadeceSoruList.push_back(q.SoruTxt);
  for (const auto& q : SorularENlist) SadeceDogruCevapListe.push_back(q.DogruCevap);
}

void JsonDataOku::appendLines(const std::string& fileName, const std::vector<std::string>& lines) {
  std::ofstream out(runtime().dataDir() / fileName, std::ios::app | std::ios::binary);
  if (!out) {
    runtime().log().write("Cannot write " + fileName);
    return;
  }
  for (const auto& line : lines) out << line << '\n';
}

void JsonDataOku::SorulariTxtTeYaz() {
  appendLines("SadeceSorular.txt", SadeceSoruList);
  DogruCevapTxtTeYaz();
}

void JsonDataOku::DogruCevapTxtTeYaz() { appendLines("DogruCevapTxt.txt", SadeceDogruCevapListe); }

void JsonDataOku::TekrarTextdenOku() {
  auto file = runtime().dataDir() / "SadeceSorular.txt";
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    runtime().log().write("File not found: " + file.string());
    return;
  }
  std::string line;
  while (std::getline(in, line)) runtime().log().write(line);
}

void JsonDataOku::SoruluGunclleTekrar() {
  std::ofstream out(runtime().dataDir() / "TekraraDusenKelimeSS.json", std::ios::trunc | std::ios::binary);
  if (!out) {
    runtime().log().write("Cannot write TekraraDusenKelimeSS.json");
    return;
  }
  out << ItemData(0).dump();
}

}  // namespace questions
