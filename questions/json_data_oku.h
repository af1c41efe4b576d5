// The question bank: the questions of the four languages in memory, loaded from the built-in
// sets in the start step (before the first frame), and the lookup by number in the stored
// game language. Lives on the persistent object. When the game has the sets read ahead on
// threads of their own, or left to their first use (set_reading.h), the start step does not
// wait for them: the bank takes them at its first use (a lookup, a driver field, a
// maintenance operation). Also offers
// maintenance operations that export question texts to files in the data folder.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/component.h"
#include "questions/question_set.h"
#include "questions/set_reading.h"
#include "questions/sorular.h"

namespace questions {

class JsonDataOku : public engine::Component {
 public:
  JsonDataOku();
  const char* typeName() const override { return "JsonDataOku"; }

  void onStart() override;

  // The record with that number in the current game language (the stored "DilDeger", read at
  // every call), or null. The first record with the number wins.
  const Sorular* IdleBul(int32_t Idim) const;

  // Maintenance operations; nothing in the game calls them.
  void SadeceSorulariVer();
  void SorulariTxtTeYaz();
  void DogruCevapTxtTeYaz();
  void TekrarTextdenOku();
  void SoruluGunclleTekrar();

  // Filled by the start step, or by the first use when the sets are read ahead: read them
  // after a lookup, or through the driver's fields.
  std::vector<Sorular> SorularENlist;
  std::vector<Sorular> SorularESlist;
  std::vector<Sorular> SorularFRlist;
  std::vector<Sorular> SorularTRlist;

  // Reads and parses the four built-in sets, then fills the lists. Public so that the
  // benchmark and the tests can load again.
  void Yukle();

 private:
  void OrjinalVeriyiEkle(ReadSets& sets);
  std::vector<Sorular>* listFor(int language);
  void appendLines(const std::string& fileName, const std::vector<std::string>& lines);
  // The set of that language as the load read it (ItemDataEN ... ItemDataTR): read again from
  // the assets when asked, so that the bank holds each question once, in its list. Null for a
  // set the load did not get to parse.
  SetDocument ItemData(int language) const;

  // Takes the sets read ahead, when the start step left them to the first use.
  void takeSets() const;

  mutable bool setsAhead_ = false;  // the sets read ahead are not taken yet
  int setsParsed_ = 0;              // how many sets, in language order, the last load parsed
  std::vector<std::string> SadeceSoruList;
  std::vector<std::string> SadeceDogruCevapListe;
};

}  // namespace questions
