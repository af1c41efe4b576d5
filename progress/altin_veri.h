// The gold wallet on the persistent object: the current gold in memory and in the stored
// preferences, the on-screen gold text, and the best score (the highest gold total ever held),
// reported to the leaderboard when it grows. Every change of gold goes through `Altin` set.
#pragma once

#include <cstdint>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui.h"

namespace progress {

class ScoreReporter;

class AltinVeri : public engine::Component {
 public:
  AltinVeri();
  const char* typeName() const override { return "AltinVeri"; }

  // First-run default, the gold text, the best score.
  void onCreate() override;

  // The current gold.
  int32_t Altin() const { return AldinMiktar; }
  // Makes `value` the current gold: stores it, reports and stores a new best score when
  // `value` beats the stored one (strictly, as floats), and shows it. The only way gold changes.
  void Altin(int32_t value);

  engine::Ref<engine::Text> AltinTxt;  // the on-screen gold display, set by the scene
  int32_t Tek = 0;                     // first-run marker as read at creation
  float EnYuksekSkor = 0.0f;           // the best score as last read from storage
  int32_t AldinMiktar = 0;             // the current gold

 private:
  void showGold(int32_t value);
  ScoreReporter* reporter();

  bool missingReporterLogged_ = false;
};

}  // namespace progress
