// The classic mode's controller (see game_manager.h).
#include "modes/game_manager.h"

#include <algorithm>

#include "engine/runtime.h"
#include "progress/altin_veri.h"
#include "progress/tetikle.h"
#include "progress/zorluk_button_deger.h"
#include "questions/answer_layout.h"
#include "shell/oyun_dil_ayar.h"
#include "shell/persistence.h"
#include "shell/scene_table.h"
#include "shell/sesler.h"

namespace modes {

namespace {

nlohmann::json idList(const std::vector<int32_t>& v) { return nlohmann::json(v); }

nlohmann::json names(const std::vector<engine::ObjRef>& v) {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& r : v) out.push_back(r ? nlohmann::json(r->name()) : nlohmann::json(nullptr));
  return out;
}

progress::AltinVeri* wallet(const engine::ObjRef& persistent) {
  return persistent ? persistent->get<progress::AltinVeri>() : nullptr;
}

}  // namespace

GameManager::GameManager() {
  enableHook(Hook::FixedStep);
  expose("SoruIDlistem", [this] { return idList(SoruIDlistem); });
  expose("answered", [this] { return answeredList(answered_); });
  expose("MevcutSourID", [this] { return MevcutSourID; });
  expose("OncekiSoruIDm", [this] { return OncekiSoruIDm; });
  expose("RasgeleSoruIDm", [this] { return RasgeleSoruIDm; });
  expose("RasgeleIptal", [this] { return RasgeleIptal; });
  expose("DogruCevapKonum", [this] { return DogruCevapKonum; });
  expose("SoruSayisi", [this] { return SoruSayisi; });
  expose("toplamDogrum", [this] { return toplamDogrum; });
  expose("zaman", [this] { return zaman; });
  expose("OyunBitti", [this] { return OyunBitti; });
  expose("YuklenA", [this] { return YuklenA; });
  expose("ArtanmiktarA", [this] { return ArtanmiktarA; });
  expose("AnlikButtonlist", [this] { return names(AnlikButtonlist); });
  expose("ButtonOrjinal", [this] { return ButtonOrjinal; });
  expose("ButtonDogru", [this] { return ButtonDogru; });
  expose("ButtonYanlis", [this] { return ButtonYanlis; });
}

// ---- Start

void GameManager::onStart() {
  SoruIDlistem.clear();
  toplamDogrum = 0;
  Bulunan = runtime().findByTag(shell::kPersistentTag);
  JsonDatam = Bulunan ? Bulunan->get<questions::JsonDataOku>() : nullptr;
  const int32_t s = progress::ZorlukButtonDeger::SoruBaslangicDeger;
  for (int32_t i = 0; i < kQuestionCount; ++i) SoruIDlistem.push_back(s + i);
  ClassicModSoruSor();
  for (const auto& img : DurumResimBar)
    if (img) img->sprite = ButtonOrjinal;
  SoruSayisi = 0;
}

// ---- Questions

void GameManager::ClassicModSoruSor() {
  // Showing the question on screen again needs only its number: also the last question, whose
  // number has already left the list, is shown again in a new language.
  const bool again = RasgeleIptal && asked_;
  if (!JsonDatam || ended_ || (!again && SoruIDlistem.empty())) {
    RasgeleIptal = false;
    return;
  }
  if (again) {
    MevcutSourID = OncekiSoruIDm;
  } else {
    auto& rnd = runtime().random();
    RasgeleSoruIDm = rnd.range(0, static_cast<int>(SoruIDlistem.size()));
    MevcutSourID = OncekiSoruIDm = SoruIDlistem[static_cast<size_t>(RasgeleSoruIDm)];
    SoruIDlistem.erase(std::find(SoruIDlistem.begin(), SoruIDlistem.end(), MevcutSourID));
    asked_ = true;

    stopAllRoutines();
    zaman = kCountdownSeconds;
    OyunBitti = false;
    if (OyunZamanTxt) OyunZamanTxt->text = std::to_string(zaman);
    startRoutine(GeriSayim());
    BekleTekrarAc();
  }

  const questions::Sorular* q = JsonDatam->IdleBul(MevcutSourID);
  RasgeleIptal = false;
  if (!q) {
    runtime().log().write("GameManager: no question " + std::to_string(MevcutSourID) + " in the current language");
    return;
  }
  if (ClassicSoruTxt) ClassicSoruTxt->text = q->SoruTxt;

  // The right answer goes to one of the buttons that show: all four, except after "Eleme" when
  // the question is shown again, so that the right answer is never on a hidden button.
  const std::vector<int32_t> shown = shownPositions(CevapButtonlar);
  if (shown.size() == CevapButtonlar.size() || shown.empty())
    DogruCevapKonum = runtime().random().range(0, questions::kAnswerCount);
  else DogruCevapKonum = shown[static_cast<size_t>(runtime().random().range(0, static_cast<int>(shown.size())))];
  const auto texts = questions::answerTexts(*q, DogruCevapKonum);
  engine::Ref<engine::Text>* labels[] = {&ClassicCevapAtxt, &ClassicCevapBtxt, &ClassicCevapCtxt, &ClassicCevapDtxt};
  for (size_t i = 0; i < texts.size(); ++i)
    if (auto* t = labels[i]->get()) t->text = texts[i];
}

void GameManager::reshowInNewLanguage() {
  RasgeleIptal = true;
  ClassicModSoruSor();
}

// The countdown: the display reads 30 when the question shows, 29 a second later, and 0 at the
// time-out thirty seconds later, which answers the question as right without a point.
engine::Routine GameManager::GeriSayim() {
  while (true) {
    zaman -= 1;
    co_await engine::waitSeconds(1.0);
    if (OyunZamanTxt) OyunZamanTxt->text = std::to_string(zaman);
    if (zaman > 0) continue;
    OyunBitti = true;
    ClassicModCevapla(DogruCevapKonum);
    co_return;
  }
}

// ---- Answers

void GameManager::ClassicModCevapla(int32_t TiklananKonum) {
  // One answer per question: the progress bar has one image for each.
  if (YuklenA || ended_) return;
  stopAllRoutines();
  // A time-out answers as right without a point: in the review it is no answer.
  answered_.push_back({MevcutSourID, OyunBitti ? kNoAnswer : TiklananKonum, DogruCevapKonum});
  if (TiklananKonum == DogruCevapKonum) {
    shell::Sesler::SesOynat(shell::kSoundRight);
    if (OyunBitti) {
      setProgress(SoruSayisi, ButtonYanlis);
    } else {
      if (auto* w = wallet(Bulunan)) w->Altin(w->Altin() + kRightAnswerGold);
      setProgress(SoruSayisi, ButtonDogru);
      toplamDogrum += 1;
    }
    setLook(CevapButtonlar, TiklananKonum, ButtonDogru);
  } else {
    shell::Sesler::SesOynat(shell::kSoundWrong);
    setLook(CevapButtonlar, DogruCevapKonum, ButtonDogru);
    setLook(CevapButtonlar, TiklananKonum, ButtonYanlis);
    setProgress(SoruSayisi, ButtonYanlis);
  }
  callLater(kBlinkStep, [this] { YanSonButtonA(); });
  setUsable(CevapButtonlar, false);
  YuklenA = true;
  SoruSayisi += 1;
}

void GameManager::YanSonButtonA() {
  setLook(CevapButtonlar, DogruCevapKonum, ButtonOrjinal);
  callLater(kBlinkStep, [this] { YanSonButtonB(); });
}

void GameManager::YanSonButtonB() { setLook(CevapButtonlar, DogruCevapKonum, ButtonDogru); }

void GameManager::onFixedStep(double dt) {
  if (!YuklenA) return;
  ArtanmiktarA += static_cast<float>(dt) * kRevealRate;
  if (ArtanmiktarA <= 1.0f) return;
  YuklenA = false;
  ArtanmiktarA = 0.0f;
  resetButtons(CevapButtonlar, ButtonOrjinal);
  if (!SoruIDlistem.empty()) ClassicModSoruSor();
  else endGame();
}

void GameManager::endGame() {
  shell::Sesler::SesOynat(shell::kSoundGameEnd);
  runtime().log().write("Oyunu Bitirdin..");
  stopAllRoutines();
  ended_ = true;
  if (Bulunan)
    if (auto* t = Bulunan->get<progress::Tetikle>()) t->DahaOncedenBuyukmu(toplamDogrum, *this);
  if (Buttonlar) Buttonlar->hide();
  if (JsonDatam && Bulunan) fillReview(Review, answered_, *JsonDatam, *Bulunan);
  if (OyunSonu) OyunSonu->show();
}

void GameManager::setProgress(int32_t index, const std::string& sprite) {
  if (index < 0 || static_cast<size_t>(index) >= DurumResimBar.size()) return;
  if (auto* img = DurumResimBar[static_cast<size_t>(index)].get()) img->sprite = sprite;
}

// ---- Jokers

engine::Object* GameManager::bonusButton(const std::string& name) const {
  for (const auto& ref : BonusButton)
    if (engine::Object* o = ref.get(); o && o->name() == name) return o;
  return nullptr;
}

void GameManager::setBonusUsable(const std::string& name, bool usable) {
  if (engine::Object* o = bonusButton(name))
    if (auto* b = o->get<engine::Button>()) b->usable = usable;
}

void GameManager::BonusVer(int32_t BonusID) {
  // During the reveal the question is already answered, and at the end there is none: a
  // joker then does nothing (no second answer, no gold taken).
  if (YuklenA || ended_) return;

  AnlikButtonlist.clear();
  for (int32_t i = 0; i < static_cast<int32_t>(CevapButtonlar.size()); ++i)
    if (i != DogruCevapKonum) AnlikButtonlist.push_back(CevapButtonlar[static_cast<size_t>(i)]);

  struct Joker {
    int32_t id;
    const char* name;
    int32_t cost;
  };
  static constexpr Joker kJokers[] = {
      {1, "Sorugec", kSorugecCost}, {2, "Eleme", kElemeCost}, {3, "ZamanDur", kZamanDurCost}};
  const Joker* joker = nullptr;
  for (const auto& j : kJokers)
    if (j.id == BonusID) joker = &j;
  if (!joker) return;

  progress::AltinVeri* w = wallet(Bulunan);
  if (!w || w->Altin() < joker->cost) {
    setBonusUsable(joker->name, false);
    if (AltinYokText) AltinYokText->show();
    callLater(kNoGoldSeconds, [this] { BekleTekrarAc(); });
    return;
  }
  switch (BonusID) {
    case 3:
      w->Altin(w->Altin() - kZamanDurCost);
      stopAllRoutines();
      break;
    case 2:
      for (size_t i = 0; i < 2 && i < AnlikButtonlist.size(); ++i)
        if (engine::Object* o = AnlikButtonlist[i].get()) o->hide();
      w->Altin(w->Altin() - kElemeCost);
      break;
    case 1:
      ClassicModCevapla(DogruCevapKonum);
      w->Altin(w->Altin() - kSorugecCost);
      break;
  }
  setBonusUsable(joker->name, false);
}

void GameManager::BekleTekrarAc() {
  if (AltinYokText) AltinYokText->hide();
  for (const auto& ref : BonusButton)
    if (engine::Object* o = ref.get())
      if (auto* b = o->get<engine::Button>()) b->usable = true;
}

// ---- End panel and navigation

void GameManager::SkorTextGuncelle(int32_t degerl) {
  if (SkorText) SkorText->text = std::to_string(degerl);
}

void GameManager::SahneTekrar() { runtime().loadScene(shell::scene::kClassic); }

void GameManager::GeriSahne() {
  if (Bulunan)
    if (auto* dil = Bulunan->get<shell::OyunDilAyar>()) dil->GeriSahneVeyaKapat();
}

}  // namespace modes
