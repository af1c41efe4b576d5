// The gold wallet (see altin_veri.h).
#include "progress/altin_veri.h"

#include <string>

#include "engine/object.h"
#include "engine/runtime.h"
#include "keys/keys.h"
#include "progress/score_reporter.h"

namespace progress {

namespace {
constexpr int32_t kFirstRunGold = 100;
}

AltinVeri::AltinVeri() {
  expose("AltinTxt", [this]() -> nlohmann::json {
    if (auto* t = AltinTxt.get()) return t->object().name();
    return nullptr;
  });
  expose("Tek", [this] { return Tek; });
  expose("EnYuksekSkor", [this] { return EnYuksekSkor; });
  expose("AldinMiktar", [this] { return AldinMiktar; });
  expose("Altin", [this] { return Altin(); });
}

void AltinVeri::onCreate() {
  auto& prefs = runtime().prefs();
  Tek = prefs.getInt(keys::Tek);
  if (Tek == 0) {
    prefs.setInt(keys::Tek, 1);
    prefs.setInt(keys::AltinDeger, kFirstRunGold);
  }
  const int32_t value = prefs.getInt(keys::AltinDeger);
  showGold(value);
  AldinMiktar = value;
  Altin(value);
  EnYuksekSkor = prefs.getFloat(keys::EnYuksekSkor);
}

void AltinVeri::Altin(int32_t value) {
  auto& prefs = runtime().prefs();
  AldinMiktar = value;
  prefs.setInt(keys::AltinDeger, value);
  EnYuksekSkor = prefs.getFloat(keys::EnYuksekSkor);
  if (EnYuksekSkor < static_cast<float>(value)) {
    // The report comes first; the best is stored whether or not it could be sent, and a
    // report that was not sent is never repeated.
    if (ScoreReporter* r = reporter()) r->OnAddScoreToLeaderBorad(value);
    prefs.setFloat(keys::EnYuksekSkor, static_cast<float>(value));
  }
  showGold(value);
}

void AltinVeri::showGold(int32_t value) {
  if (auto* t = AltinTxt.get()) t->text = std::to_string(value);
}

// The leaderboard component sits beside the wallet on the same object.
ScoreReporter* AltinVeri::reporter() {
  if (auto* r = object().get<ScoreReporter>()) return r;
  if (!missingReporterLogged_) {
    missingReporterLogged_ = true;
    runtime().log().write("AltinVeri: no leaderboard component on " + object().name() +
                          "; new best scores are stored but not reported");
  }
  return nullptr;
}

}  // namespace progress
