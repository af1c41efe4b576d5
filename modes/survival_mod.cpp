// The survival mode's controller (see survival_mod.h).
#include "modes/survival_mod.h"

#include "engine/runtime.h"
#include "questions/answer_layout.h"
#include "shell/persistence.h"
#include "shell/scene_table.h"
#include "shell/sesler.h"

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
  expose("DogruCevapKonum", [this] { return DogruCevapKonum; });
  expose("toplamDogrum", [this] { return toplamDogrum; });
  expose("YuklenA", [this] { return YuklenA; });
  expose("ArtanmiktarA", [this] { return ArtanmiktarA; });
}

void SurvivalMod::onStart() {
  obje = runtime().findByTag(shell::kPersistentTag);
  Datam = obje ? obje->get<questions::JsonDataOku>() : nullptr;
  SorulariEkle();
  SoruID = 1;
  Kalp = kStartLives;
  OyunBitti = false;
}

void SurvivalMod::SorulariEkle() {
  SoruluIDList.clear();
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

void SurvivalMod::SoruSor() {
  // After the last question has been shown, and once the game is over, there is nothing left
  // to show: the screen stays as it is.
  if (ended_ || !Datam || SoruID < 0 || static_cast<size_t>(SoruID) >= RasgeleSoruListem.size()) return;
  const questions::Sorular* q = Datam->IdleBul(RasgeleSoruListem[static_cast<size_t>(SoruID)]);
  if (!q) return;
  if (ClassicSoruTxt) ClassicSoruTxt->text = q->SoruTxt;
  DogruCevapKonum = runtime().random().range(0, questions::kAnswerCount);
  const auto texts = questions::answerTexts(*q, DogruCevapKonum);
  engine::Ref<engine::Text>* labels[] = {&ClassicCevapAtxt, &ClassicCevapBtxt, &ClassicCevapCtxt, &ClassicCevapDtxt};
  for (size_t i = 0; i < texts.size(); ++i)
    if (auto* t = labels[i]->get()) t->text = texts[i];
  SoruID += 1;
}

void SurvivalMod::reshowInNewLanguage() { SoruSor(); }

void SurvivalMod::ClassicModCevapla(int32_t TiklananKonum) {
  // One answer per question: the buttons are locked until the reveal ends.
  if (YuklenA || ended_) return;
  setUsable(CevapButtonlar, false);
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
  callLater(kBlinkStep, [this] { YanSonButtonA(); });
  YuklenA = true;
}

void SurvivalMod::YanSonButtonA() {
  setLook(CevapButtonlar, DogruCevapKonum, ButtonOrjinal);
  callLater(kBlinkStep, [this] { YanSonButtonB(); });
}

void SurvivalMod::YanSonButtonB() { setLook(CevapButtonlar, DogruCevapKonum, ButtonDogru); }

void SurvivalMod::onFixedStep(double dt) {
  if (!YuklenA) return;
  ArtanmiktarA += static_cast<float>(dt) * kRevealRate;
  if (ArtanmiktarA <= 1.0f) return;
  YuklenA = false;
  ArtanmiktarA = 0.0f;
  CevapButtonlarAC();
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
  if (SoruSistemi) SoruSistemi->hide();
  if (Datam && obje) fillReview(Review, lastAnswered_, *Datam, *obje);
  if (OyunSonu) OyunSonu->show();
}

void SurvivalMod::SahneTekrar() { runtime().loadScene(shell::scene::kSurvival); }

void SurvivalMod::GeriSahne() { runtime().loadScene(shell::scene::kMod); }

}  // namespace modes
