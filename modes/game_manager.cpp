// The classic mode's controller (see game_manager.h).
#include "modes/game_manager.h"

#include <algorithm>

#include "engine/runtime.h"
#include "modes/jokers.h"
#include "progress/altin_veri.h"
#include "progress/tetikle.h"
#include "progress/zorluk_button_deger.h"
#include "questions/answer_layout.h"
#include "shell/persistence.h"
#include "shell/scene_table.h"
#include "shell/sesler.h"
#include "shell/text_ids.h"

namespace modes {

namespace {

nlohmann::json idList(const std::vector<int32_t>& v) { return nlohmann::json(v); }

// An empty reference becomes a JSON null instead of being left out, so positions in the array
// match those in the list.
nlohmann::json names(const std::vector<engine::ObjRef>& v) {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& r : v) out.push_back(r ? nlohmann::json(r->name()) : nlohmann::json(nullptr));
  return out;
}

// Null when there is no persistent object or it carries no wallet, so callers must test the
// result.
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
  expose("SoruSayisi", [this] { return SoruSayisi; });
  expose("toplamDogrum", [this] { return toplamDogrum; });
  expose("zaman", [this] { return zaman; });
  expose("OyunBitti", [this] { return OyunBitti; });
  expose("AnlikButtonlist", [this] { return names(AnlikButtonlist); });
  expose("countdownRunning", [this] { return countdownRunning_; });
  expose("usedJokers", [this] { return idList(usedJokers_); });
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
  RasgeleIptal = false;
  if (!JsonDatam || ended_ || (!again && SoruIDlistem.empty())) return;
  if (!again) {
    if (!drawQuestion()) {
      // Every number left is missing from the question set: the game ends with what was asked.
      endGame();
      return;
    }
    return;
  }
  const questions::Sorular* q = JsonDatam->IdleBul(MevcutSourID);
  if (!q) return;
  // During the reveal the buttons show which answer was right: the answers keep their places,
  // only their language changes. Otherwise the right answer goes to one of the buttons that
  // show: all four, except after "Eleme", so that it is never on a hidden button.
  if (!YuklenA) {
    const std::vector<int32_t> shown = shownPositions(CevapButtonlar);
    if (shown.size() == CevapButtonlar.size() || shown.empty())
      DogruCevapKonum = runtime().random().range(0, questions::kAnswerCount);
    else DogruCevapKonum = shown[static_cast<size_t>(runtime().random().range(0, static_cast<int>(shown.size())))];
  }
  showQuestion(*q, DogruCevapKonum);
}

// Draws the next number and shows its question with a fresh countdown. A number missing from
// the question set of the current language is skipped (logged), so that the question before
// is never asked again under it. False when no number left has a question.
bool GameManager::drawQuestion() {
  auto& rnd = runtime().random();
  while (!SoruIDlistem.empty()) {
    RasgeleSoruIDm = rnd.range(0, static_cast<int>(SoruIDlistem.size()));
    const int32_t number = SoruIDlistem[static_cast<size_t>(RasgeleSoruIDm)];
    SoruIDlistem.erase(SoruIDlistem.begin() + RasgeleSoruIDm);
    const questions::Sorular* q = JsonDatam->IdleBul(number);
    if (!q) {
      runtime().log().write("GameManager: no question " + std::to_string(number) + " in the current language; skipped");
      continue;
    }
    MevcutSourID = OncekiSoruIDm = number;
    asked_ = true;
    stopCountdown();
    zaman = kCountdownSeconds;
    OyunBitti = false;
    if (OyunZamanTxt) OyunZamanTxt->text = std::to_string(zaman);
    if (timesUpNotice) timesUpNotice->hide();
    usedJokers_.clear();
    BekleTekrarAc();
    DogruCevapKonum = rnd.range(0, questions::kAnswerCount);
    showQuestion(*q, DogruCevapKonum);
    startCountdown();
    return true;
  }
  return false;
}

void GameManager::reshowInNewLanguage() {
  RasgeleIptal = true;
  ClassicModSoruSor();
}

// ---- The countdown

void GameManager::startCountdown() {
  countdownRunning_ = true;
  if (!held_) startRoutine(countdown());
}

void GameManager::stopCountdown() {
  countdownRunning_ = false;
  stopAllRoutines();
}

void GameManager::holdCountdown() {
  if (held_) return;
  held_ = true;
  if (!countdownRunning_) return;
  // countdownRunning_ stays: it goes on from the second on display, which the running
  // routine had already counted off.
  stopAllRoutines();
  zaman += 1;
}

void GameManager::resumeCountdown() {
  if (!held_) return;
  held_ = false;
  if (countdownRunning_ && !ended_) startRoutine(countdown());
}

// The display reads 30 when the question shows, 29 a second later, and 0 at the time-out
// thirty seconds later; `zaman` already holds the second the display will show next.
engine::Routine GameManager::countdown() {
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
  stopCountdown();
  // A time-out answers nothing: in the review it is no answer.
  answered_.push_back({MevcutSourID, OyunBitti ? kNoAnswer : TiklananKonum, DogruCevapKonum});
  if (OyunBitti) {
    // The time ran out: no answer was given, which is no right answer. The right one is shown
    // with the wrong-answer effect and the notice.
    shell::Sesler::SesOynat(shell::kSoundWrong);
    setProgress(SoruSayisi, ButtonYanlis);
    setLook(CevapButtonlar, DogruCevapKonum, ButtonDogru);
    if (AltinYokText) AltinYokText->hide();
    if (timesUpNotice) timesUpNotice->show();
  } else if (TiklananKonum == DogruCevapKonum) {
    shell::Sesler::SesOynat(shell::kSoundRight);
    if (auto* w = wallet(Bulunan)) w->Altin(w->Altin() + kRightAnswerGold);
    setProgress(SoruSayisi, ButtonDogru);
    toplamDogrum += 1;
    setLook(CevapButtonlar, TiklananKonum, ButtonDogru);
  } else {
    shell::Sesler::SesOynat(shell::kSoundWrong);
    setLook(CevapButtonlar, DogruCevapKonum, ButtonDogru);
    setLook(CevapButtonlar, TiklananKonum, ButtonYanlis);
    setProgress(SoruSayisi, ButtonYanlis);
  }
  startReveal();
  SoruSayisi += 1;
}

void GameManager::onFixedStep(double dt) {
  if (!revealEnds(dt)) return;
  if (!SoruIDlistem.empty()) ClassicModSoruSor();
  else endGame();
}

void GameManager::endGame() {
  shell::Sesler::SesOynat(shell::kSoundGameEnd);
  runtime().log().write("Oyunu Bitirdin..");
  stopCountdown();
  ended_ = true;
  if (timesUpNotice) timesUpNotice->hide();
  progress::Tetikle* tetikle = Bulunan ? Bulunan->get<progress::Tetikle>() : nullptr;
  const int32_t bestBefore = tetikle ? tetikle->BestSkor : 0;
  if (tetikle) tetikle->DahaOncedenBuyukmu(toplamDogrum, *this);
  // The store looked up the level's best before this game (BestSkor); a game that beats it is
  // the new best.
  const int32_t best = tetikle ? tetikle->BestSkor : bestBefore;
  if (outOfText) outOfText->text = "/" + std::to_string(SoruSayisi);
  if (goldEarnedLine)
    goldEarnedLine->show(shell::text_id::kGoldEarned, {std::to_string(toplamDogrum * kRightAnswerGold)});
  if (bestLine) {
    if (toplamDogrum > best) bestLine->show(shell::text_id::kNewLevelBest);
    else bestLine->show(shell::text_id::kLevelBest, {std::to_string(best)});
  }
  if (Buttonlar) Buttonlar->hide();
  if (JsonDatam && Bulunan) fillReview(Review, answered_, *JsonDatam, *Bulunan, RowNumbers::InAskingOrder);
  if (OyunSonu) OyunSonu->show();
}

void GameManager::setProgress(int32_t index, const std::string& sprite) {
  // An index past the bar is ignored, so a bar with fewer images than questions simply stops
  // filling.
  if (index < 0 || static_cast<size_t>(index) >= DurumResimBar.size()) return;
  if (auto* img = DurumResimBar[static_cast<size_t>(index)].get()) img->sprite = sprite;
}

// ---- Jokers

engine::Object* GameManager::bonusButton(const std::string& name) const {
  // Found by object name, so the names in the joker table of BonusVer must match those of the
  // scene's buttons; otherwise the button is silently left as it is.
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
  // joker then does nothing (no second answer, no gold taken). A joker used on this question
  // stays used: a second one would take its gold again for nothing.
  if (YuklenA || ended_) return;
  const Joker* joker = jokerById(BonusID);
  if (!joker || std::find(usedJokers_.begin(), usedJokers_.end(), BonusID) != usedJokers_.end()) return;

  AnlikButtonlist.clear();
  for (int32_t i = 0; i < static_cast<int32_t>(CevapButtonlar.size()); ++i)
    if (i != DogruCevapKonum) AnlikButtonlist.push_back(CevapButtonlar[static_cast<size_t>(i)]);

  progress::AltinVeri* w = wallet(Bulunan);
  if (!w || w->Altin() < joker->cost) {
    setBonusUsable(joker->name, false);
    if (AltinYokText) AltinYokText->show();
    callLater(kNoGoldSeconds, [this] { BekleTekrarAc(); });
    return;
  }
  usedJokers_.push_back(BonusID);
  switch (BonusID) {
    case 3:
      w->Altin(w->Altin() - joker->cost);
      stopCountdown();
      break;
    case 2:
      for (size_t i = 0; i < 2 && i < AnlikButtonlist.size(); ++i)
        if (engine::Object* o = AnlikButtonlist[i].get()) o->hide();
      w->Altin(w->Altin() - joker->cost);
      break;
    case 1:
      ClassicModCevapla(DogruCevapKonum);
      w->Altin(w->Altin() - joker->cost);
      break;
  }
  setBonusUsable(joker->name, false);
}

// Hides the no-gold notice and makes usable every joker not used on the question on screen
// (at a new question: all of them).
void GameManager::BekleTekrarAc() {
  if (AltinYokText) AltinYokText->hide();
  for (const Joker& j : kJokers)
    setBonusUsable(j.name, std::find(usedJokers_.begin(), usedJokers_.end(), j.id) == usedJokers_.end());
}

// ---- End panel and navigation

void GameManager::SkorTextGuncelle(int32_t degerl) {
  if (SkorText) SkorText->text = std::to_string(degerl);
}

void GameManager::SahneTekrar() { runtime().loadScene(shell::scene::kClassic); }

void GameManager::GeriSahne() {
  // Going back is left to the persistent object's OyunDilAyar; without it nothing happens.
  if (Bulunan)
    if (auto* dil = Bulunan->get<shell::OyunDilAyar>()) dil->GeriSahneVeyaKapat();
}

}  // namespace modes
