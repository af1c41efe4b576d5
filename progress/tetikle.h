// Tetikle, on the persistent object: the store of level results (it compares a finished
// classic game with the stored best and saves a new best into the level file), a few
// panel operations bound to controls that live on the persistent object, and the hook that
// carries a language change made in the settings panel into a running game.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "progress/level.h"

namespace progress {

class ScoreView;

class Tetikle : public engine::Component {
 public:
  Tetikle();
  const char* typeName() const override { return "Tetikle"; }

  // A classic game ended with `GelenSkor` correct answers: when it beats the stored best of
  // the chosen level and difficulty, saves it; in every case `manager` shows the score. With
  // no level chosen in this run (no list handed over) nothing is compared or saved.
  void DahaOncedenBuyukmu(int32_t GelenSkor, ScoreView& manager);
  // Stores `gelenskor` as the best of the chosen level and difficulty and rewrites the level
  // file from the shared list. Writes nothing when no level was chosen in this run.
  void OyunLevelKaydet(int32_t gelenskor);

  // Panel operations.
  void BulVeAc(const std::string& BulunacakTag);
  void BulVeKapat(const std::string& BulunacakTag);
  void SesTekSefer();
  void DatAC();

  // Language change in a running game, bound to the settings panel's controls. Opening the
  // panel remembers the stored language; confirming it, when the stored language differs,
  // has the mode controller on "GameManager" of a "Classic", "Picture" or "Survival" scene
  // show its question again (see question_reshow.h). Elsewhere confirming does nothing. The
  // remembered language is not updated by confirming, so a second confirmation repeats it.
  void AyarlarPanelIlk();
  void SahneDeDataDilOnay();

  // The level list of the last level click (shared with that level screen); empty until then.
  LevelList Orjinaldatabase = std::make_shared<std::vector<Level>>();
  // The level file as this run last read or wrote it (level.cpp keeps it), so that a file lost
  // while the game runs (its folder deleted) is written again from it rather than reset.
  std::optional<std::string> heldLevelFile;
  int32_t BestSkor = 0;        // the stored best looked up for the game just finished
  engine::ObjRef bulunanobje;  // the level list object, once found by BulVeAc
  int32_t Oyundili = 0;        // the stored language when the settings panel last opened
};

}  // namespace progress
