// LevelDurum, the controller of the level screen (scene "Levels"): reads the level file when
// the screen opens, shows each level open with its progress or locked, opens a level when the
// three bests of the one before it reach 10, and on a level click prepares the three
// difficulty buttons and hands the level list to Tetikle on the persistent object.
//
// Shapes it relies on (set by the scene): each level button has child 0, the open face, whose
// child 2 is the progress label, and child 1, the locked face; the easy and medium buttons'
// "(n/10)" label is their child 1, the hard button's is child 1 of its child 1.
#pragma once

#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/component.h"
#include "engine/object.h"
#include "progress/level.h"

namespace progress {

class LevelDurum : public engine::Component {
 public:
  LevelDurum();
  const char* typeName() const override { return "LevelDurum"; }

  // Opening the screen: level file, level list, the buttons, the unlock pass.
  void onCreate() override;

  // A level button; `ButtonID` is the level's number counted from 1.
  void ButtonTikla(int32_t ButtonID);
  // The first record whose LevelID is `Idim`, or null.
  Level* IdleBul(int32_t Idim);
  // The unlock pass; also stores the sum of all bests as "OyunToplamDogru".
  void LeveleriKonturolET();
  // Writes the level list as read on opening back to the level file.
  void SoruluGunclleTekrar();

  nlohmann::ordered_json itemData;  // the level list as read on opening
  LevelList Orjinaldatabase = std::make_shared<std::vector<Level>>();
  std::vector<engine::ObjRef> LevelButans;      // one per level, in LevelID order
  std::vector<engine::ObjRef> ZorlukButonList;  // easy, medium, hard
  int32_t KolayBaslaDeger = 0;
  int32_t OrtaBaslaDeger = 0;
  int32_t ZorBaslaDeger = 0;
  engine::ObjRef ZorButonAcik;  // the hard button's object
  int32_t OyunToplamDogru = 0;
  int32_t toplamDogruHesap = 0;

 private:
  void showOpen(engine::Object& button, const Level* level);
  void showLocked(engine::Object& button);
  void difficultyLabel(size_t index, int32_t best);
};

}  // namespace progress
