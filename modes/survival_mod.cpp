// The survival mode's controller (see survival_mod.h).
#include "modes/survival_mod.h"

#include "engine/runtime.h"
#include "keys/keys.h"
#include "questions/answer_layout.h"
#include "shell/persistence.h"
#include "shell/scene_table.h"
#include "shell/sesler.h"
#include "shell/text_ids.h"

namespace modes {

SurvivalMod::SurvivalMod() {
  enableHook(Hook::FixedStep);
  expose("Kalp", [this] { return Kalp; });
  expose("RasgeleSoruListem", [this] { return nlohmann::json(RasgeleSoruListem); });
  expose("SoruID", [this] { return SoruID; });
  expose("OyunBitti", [this] { return OyunBitti; });
  expose("SoruluIDList", [this] { return nlohmann::json(SoruluIDList); });
  expose("toplamSoru", [this] { return toplamSoru; });
  expose("kacdefa", [this] { return kacdefa; });
  expose("toplamDogrum", [this] { return toplamDogrum; });
}

void SurvivalMod::onStart() {
  obje = runtime().findByTag(shell::kPersistentTag);
  Datam = obje ? obje->get<questions::JsonDataOku>() : nullptr;
  SorulariEkle();
  SoruID = 1;
  Kalp = kLifeCount;
  OyunBitti = false;
}

void SurvivalMod::SorulariEkle() {
  SoruluIDList.clear();
  // The upper bound is left out: toplamSoru = 240 gives the numbers 1 to 239, so kacdefa becomes
  // 239.
  for (int32_t i = 1; i < toplamSoru; ++i) SoruluIDList.push_back(i);
  kacdefa = static_cast<int32_t>(SoruluIDList.size());
  RasgeleSorularOlustur();
}

void SurvivalMod::RasgeleSorularOlustur() {
  RasgeleSoruListem.clear();
  auto& rnd = runtime().random();
  for (int32_t n = 0; n < kacdefa && !SoruluIDList.empty(); ++n) {
    const size_t a = static_cast<size_t>(rnd.range(0, static_cast<int>(SoruluIDList.size())));
    const int32_t number = SoruluIDList[a];
    SoruluIDList.erase(SoruluIDList.begin() + static_cast<std::ptrdiff_t>(a));
    // A number missing from the question set would have nothing to show: it is left out.
    if (Datam && Datam->IdleBul(number)) RasgeleSoruListem.push_back(number);
    else runtime().log().write("SurvivalMod: no question " + std::to_string(number) + "; it is left out");
  }
  SoruID = 0;
  SoruSor();
}

const questions::Sorular* SurvivalMod::questionAt(int32_t index) const {
  if (!Datam || index < 0 || static_cast<size_t>(index) >= RasgeleSoruListem.size()) return nullptr;
  return Datam->IdleBul(RasgeleSoruListem[static_cast<size_t>(index)]);
}

void SurvivalMod::SoruSor() {
  // After the last question has been shown, and once the game is over, there is nothing left
  // to show: the screen stays as it is.
  if (ended_) return;
  const questions::Sorular* q = questionAt(SoruID);
  if (!q) return;
  DogruCevapKonum = runtime().random().range(0, questions::kAnswerCount);
  showQuestion(*q, DogruCevapKonum);
  SoruID += 1;
}

void SurvivalMod::reshowInNewLanguage() {
  // The question on screen is answered and its buttons show the answer until the reveal ends:
  // it is shown again in the new language with its answers in their places, and the next
  // question, drawn when the reveal ends, comes in the new language.
  if (YuklenA) {
    if (const questions::Sorular* q = questionAt(SoruID - 1)) showQuestion(*q, DogruCevapKonum);
    return;
  }
  SoruSor();
}

void SurvivalMod::ClassicModCevapla(int32_t TiklananKonum) {
  // One answer per question: the buttons are locked until the reveal ends.
  if (YuklenA || ended_) return;
  if (SoruID > 0 && static_cast<size_t>(SoruID) <= RasgeleSoruListem.size())
    lastAnswered_ = {{RasgeleSoruListem[static_cast<size_t>(SoruID - 1)], TiklananKonum, DogruCevapKonum}};
  if (TiklananKonum == DogruCevapKonum) {
    shell::Sesler::SesOynat(shell::kSoundRight);
    toplamDogrum += 1;
    setLook(CevapButtonlar, TiklananKonum, ButtonDogru);
  } else {
    Kalp -= 1;
    auto hideHeart = [this](size_t i) {
      if (engine::Object* h = Kalpler[i].get()) h->hide();
    };
    if (Kalp == 2) {
      hideHeart(2);
    } else if (Kalp == 1) {
      hideHeart(2);
      hideHeart(1);
    } else {
      hideHeart(0);
      OyunBitti = true;
    }
    shell::Sesler::SesOynat(shell::kSoundWrong);
    setLook(CevapButtonlar, DogruCevapKonum, ButtonDogru);
    setLook(CevapButtonlar, TiklananKonum, ButtonYanlis);
  }
  startReveal();
}

void SurvivalMod::onFixedStep(double dt) {
  if (!revealEnds(dt)) return;
  if (SkorText) SkorText->text = std::to_string(toplamDogrum);
  if (OyunBitti || static_cast<size_t>(SoruID) == RasgeleSoruListem.size()) endGame();
  else SoruSor();
}

void SurvivalMod::CevapButtonlarAC() { resetButtons(CevapButtonlar, ButtonOrjinal); }

void SurvivalMod::endGame() {
  shell::Sesler::SesOynat(shell::kSoundGameEnd);
  runtime().log().write("Oyunu Bitirdin..");
  ended_ = true;
  if (OyunSonuSkorText && SkorText) OyunSonuSkorText->text = SkorText->text;
  // The most right answers of one game are kept; a game that beats them is the new best.
  auto& prefs = runtime().prefs();
  const int32_t best = prefs.getInt(keys::HayattaEnIyi);
  if (toplamDogrum > best) prefs.setInt(keys::HayattaEnIyi, toplamDogrum);
  if (bestLine) {
    if (toplamDogrum > best) bestLine->show(shell::text_id::kNewBest);
    else bestLine->show(shell::text_id::kBestScore, {std::to_string(best)});
  }
  if (SoruSistemi) SoruSistemi->hide();
  if (Datam && obje) fillReview(Review, lastAnswered_, *Datam, *obje, RowNumbers::None);
  if (OyunSonu) OyunSonu->show();
}

void SurvivalMod::SahneTekrar() { runtime().loadScene(shell::scene::kSurvival); }

void SurvivalMod::GeriSahne() { runtime().loadScene(shell::scene::kMod); }

}  // namespace modes
