// OnlineMod's duel board (see online_mod.h): the question list, each question with its
// 15-second timer and connectivity check, the player's one answer, the reveal of both answers
// with the choice markers, the scoring and the blink of the right answer, the advance on the
// fixed step, the end with its gold, the pause rule, and the back and replay controls.
// Timeline of one question, from the moment it is shown: the seconds read 14 at 1 s down to
// 0 at 15 s, the reveal and scoring at 15 s, the right button neutral at 15.3 s and right again
// at 15.6 s, the advance at the next fixed step, the buttons reset 1 s and the next question
// 3 s after the advance.
// Relies on: the question bank and the gold wallet on the persistent object, the shared
// effect player, the answer arrangement of questions/answer_layout.h.
#include <string>
#include <utility>

#include "duel/answer_lists.h"
#include "duel/online_mod.h"
#include "duel/protocol.h"
#include "duel/screen_refs.h"
#include "engine/routine.h"
#include "engine/runtime.h"
#include "progress/altin_veri.h"
#include "questions/answer_layout.h"
#include "questions/json_data_oku.h"
#include "shell/scene_table.h"
#include "shell/sesler.h"

namespace duel {

namespace {
// The player's pick, until the reveal: a light blue over the button's normal look.
constexpr engine::Color kChosenTint{0.62f, 0.80f, 1.0f, 1.0f};
}  // namespace

// ---------------------------------------------------------------------------------------
// [SECTION] Questions

void OnlineMod::SoruOlustur() {
  const std::string paket = questionPacket(SorulacakIDlist, RasgeCevapID);
  MevcutKarakter = Karekterler(KarakterAdi, KarakterAdi, 1, 0, "", "0)0", 0, paket, 0, 0);
  toplamDogrum = 0;
  SoruIDlistem.clear();
  std::string_view rest = MevcutKarakter->RasgeleSoruPaket;
  for (int i = 0; i < kDuelQuestions; ++i) {
    const std::size_t dash = rest.find('-');
    if (const auto id = parseDecimalInt32(rest.substr(0, dash))) SoruIDlistem.push_back(*id);
    if (dash == std::string_view::npos) break;
    rest.remove_prefix(dash + 1);
  }
}

void OnlineMod::RasgeleSoruSor() {
  setText(KarakterAdiTxt, KarakterAdi);
  setText(RakipAdiTxt, RasgeleRakip ? RasgeleRakip->KarakterAdi : std::string());
  setText(OyunSoruDurumTXT, std::to_string(SorumID + 1) + "/20");
  if (playsRecord()) {
    // Against a recorded game the opponent's "Answered" shows during the question, beside the
    // letters: the last reveal's letters would read as this question's, so they go now. The
    // generated duel keeps them until the player's next answer.
    setText(KarakterCevapTxt, "");
    setText(RakipCevapTxt, "");
  }
  if (!SoruIDlistem.empty()) {
    CevapListString = playsRecord() ? recordedLetters_ : layoutList(RasgeleCevapIDNo);
    const questions::Sorular* soru = nullptr;
    if (SorumID >= 0 && SorumID < static_cast<int32_t>(SoruIDlistem.size()) && Datam)
      soru = Datam->IdleBul(SoruIDlistem[static_cast<size_t>(SorumID)]);
    if (soru) {
      setText(SoruTxt, soru->SoruTxt);
    } else {
      // A number the bank does not hold in this language: the board shows no question text
      // and empty answers, and the duel goes on.
      runtime().log().write("OnlineMod: question " + std::to_string(SorumID + 1) + " is missing from the bank");
      setText(SoruTxt, "");
    }
    const int32_t p = listPosition(CevapListString, SorumID).value_or(0);
    DogruCevapKonum = SoruRasgeleCevap = p;
    const engine::Ref<engine::Text>* cevaplar[] = {&CevapAtxt, &CevapBtxt, &CevapCtxt, &CevapDtxt};
    if (soru) {
      const auto metinler = questions::answerTexts(*soru, p);
      for (size_t i = 0; i < metinler.size(); ++i) setText(*cevaplar[i], metinler[i]);
    } else {
      for (const auto* c : cevaplar) setText(*c, "");
    }
  }
  sure = kQuestionSeconds;
  // The question is shown: from now until its time is up, a tap answers it.
  questionOpen_ = true;
  questionShownAt_ = runtime().time();
  scheduleRecordedChoice();
  for (const auto& b : CevapButtonlar)
    if (engine::Button* button = b.get()) button->usable = !tikladim;
  setShown(timesUpBanner, false);
  startRoutine(SoruKonturolZaman());
}

// ---------------------------------------------------------------------------------------
// [SECTION] The player's answer and the timer

void OnlineMod::ClassicModCevapla(int32_t TiklananKonum) {
  // Only the question on screen, while its time runs, takes an answer, and only one: a tap
  // between two questions would be booked for the next one before it shows, and a tap after
  // the time is up would wipe the two letters just revealed.
  if (!questionOpen_ || tikladim) return;
  tikladim = true;
  markChosen(TiklananKonum);
  setText(KarakterCevapTxt, "");
  setText(RakipCevapTxt, "");
  TikladigimKonums = TiklananKonum;
  if (SorumID >= 0 && SorumID < kDuelQuestions)
    ownChoices_[static_cast<size_t>(SorumID)] = {TiklananKonum, choiceTenths(runtime().time() - questionShownAt_)};
  for (const auto& b : CevapButtonlar)
    if (engine::Button* button = b.get()) button->usable = false;
}

void OnlineMod::markChosen(int32_t konum) {
  constexpr int kPlayersMarker = 1;  // of the three markers beside a button: 3p + 1 is "You"
  if (konum >= 0) {
    const size_t marker = static_cast<size_t>(konum) * 3 + kPlayersMarker;
    if (marker < ButtonSecmeOnay.size()) setShown(ButtonSecmeOnay[marker], true);
  }
  if (konum < 0 || konum >= static_cast<int32_t>(CevapButtonlar.size())) return;
  if (engine::Button* button = CevapButtonlar[static_cast<size_t>(konum)].get())
    if (engine::Image* image = button->object().get<engine::Image>()) image->color = kChosenTint;
}

engine::Routine OnlineMod::SoruKonturolZaman() {
  co_await engine::waitSeconds(1.0);
  --sure;
  if (runtime().reachable()) {
    if (Oyunbasladi) {
      setShown(KarakterSecPanel, false);
      setShown(SoruSistemi, true);
    }
    setShown(InternetPanel, false);
  } else {
    // The duel goes on behind the no-connection panel; the board comes back at the first
    // check that finds the internet again.
    setShown(SoruSistemi, false);
    setShown(OyunSonu, oyunuBitirdin);
    setShown(RasgeleKatilPanel, false);
    setShown(InternetPanel, true);
    setShown(KarakterSecPanel, false);
  }
  setText(SureText, std::to_string(sure));
  if (sure > 0) {
    co_await SoruKonturolZaman();
    co_return;
  }

  // The reveal: the time is up, the question takes no more answers.
  questionOpen_ = false;
  for (const auto& b : CevapButtonlar)
    if (engine::Button* button = b.get()) button->usable = false;
  // Said only when the player did not answer, over the counters, clear of the question.
  setShown(timesUpBanner, !tikladim);
  // A recorded opponent's choice is its recorded one (none stays none); a generated one's
  // comes from its pattern.
  setShown(opponentChose, false);
  RakipTiklananKonum = playsRecord()
                           ? recordedPick()
                           : opponentPick(CevapListString,
                                          SorumID >= 0 && SorumID < static_cast<int32_t>(RasgeleCevapListe.size())
                                              ? RasgeleCevapListe[static_cast<size_t>(SorumID)]
                                              : 1,
                                          SorumID)
                                 .value_or(DogruCevapKonum);
  De = positionLetter(RakipTiklananKonum);
  std::optional<int32_t> oyuncu;
  if (tikladim) {
    Ce = positionLetter(TikladigimKonums);
    oyuncu = TikladigimKonums;
    setText(KarakterCevapTxt, Ce);
  } else {
    setText(KarakterCevapTxt, "?");
  }
  for (int index : markersShown(RakipTiklananKonum, oyuncu))
    if (index < static_cast<int>(ButtonSecmeOnay.size())) setShown(ButtonSecmeOnay[static_cast<size_t>(index)], true);
  if (engine::Animator* animator = Animat.get()) animator->play("Trivia");
  setText(RakipCevapTxt, De);
  CevaplariDogrula();
}

// ---------------------------------------------------------------------------------------
// [SECTION] Scoring, blink and advance

void OnlineMod::CevaplariDogrula() {
  // The chosen button's tint goes: the looks of the reveal say the rest.
  for (const auto& b : CevapButtonlar)
    if (engine::Button* button = b.get())
      if (engine::Image* image = button->object().get<engine::Image>()) image->color = engine::kWhite;
  if (tikladim) {
    if (TikladigimKonums == DogruCevapKonum) {
      shell::Sesler::SesOynat(shell::kSoundRight);
      ++toplamDogrum;
      setButtonSprite(TikladigimKonums, ButtonDogru);
    } else {
      shell::Sesler::SesOynat(shell::kSoundWrong);
      setButtonSprite(DogruCevapKonum, ButtonDogru);
      setButtonSprite(TikladigimKonums, ButtonYanlis);
    }
  }
  if (RakipTiklananKonum == DogruCevapKonum) {
    ++RakipToplamDogrum;
    setButtonSprite(DogruCevapKonum, ButtonDogru);
  } else {
    setButtonSprite(DogruCevapKonum, ButtonDogru);
    setButtonSprite(RakipTiklananKonum, ButtonYanlis);
  }
  setText(KarakterimToplamTxt, std::to_string(toplamDogrum));
  setText(RakibimToplamTxt, std::to_string(RakipToplamDogrum));
  callLater(0.3, [this] { YanSonButtonA(); });
}

void OnlineMod::YanSonButtonA() {
  setButtonSprite(DogruCevapKonum, ButtonOrjinal);
  callLater(0.3, [this] { YanSonButtonB(); });
}

void OnlineMod::YanSonButtonB() {
  setButtonSprite(DogruCevapKonum, ButtonDogru);
  YuklenA = true;
  ++SorumID;
}

void OnlineMod::onFixedStep(double /*dt*/) {
  if (!YuklenA) return;
  YuklenA = false;
  callLater(1.0, [this] { CevapButtonlarAC(); });
  if (SorumID < kDuelQuestions) {
    tikladim = false;
    callLater(3.0, [this] { RasgeleSoruSor(); });
  } else {
    endDuel();
  }
}

void OnlineMod::endDuel() {
  engine::Runtime& rt = runtime();
  reklamGosteriliyor = true;
  callLater(kPauseGrace, [this] { GecreklamGosterildi(); });

  int32_t odul = 0;
  if (toplamDogrum == RakipToplamDogrum) {
    setShown(EsitlikTxt, true);
    odul = kDrawGold;
  } else if (toplamDogrum > RakipToplamDogrum) {
    setShown(KazndinTxt, true);
    odul = kWinGold;
  } else {
    setShown(RakipKazandiTxt, true);
  }
  if (odul > 0) {
    progress::AltinVeri* wallet = nullptr;
    if (engine::Object* sistem = Bulunan.get()) wallet = sistem->get<progress::AltinVeri>();
    if (wallet) wallet->Altin(wallet->Altin() + odul);
    else rt.log().write("OnlineMod: no gold wallet on the persistent object; the duel's gold is not added");
  }
  shell::Sesler::SesOynat(shell::kSoundGameEnd);
  rt.log().write("Oyunu Bitirdin..");
  setShown(Buttonlar, false);
  setText(SkorText, std::to_string(toplamDogrum));
  oyunuBitirdin = true;
  setShown(OyunSonu, true);
  stopAllRoutines();
  sendRecords();
}

void OnlineMod::CevapButtonlarAC() {
  for (int32_t k = 0; k < static_cast<int32_t>(CevapButtonlar.size()); ++k) {
    if (engine::Button* button = CevapButtonlar[static_cast<size_t>(k)].get()) {
      button->object().show();
      // Between two questions nothing can be answered: the buttons take taps again when the
      // next question shows.
      button->usable = questionOpen_ && !tikladim;
    }
    setButtonSprite(k, ButtonOrjinal);
  }
  for (const auto& marker : ButtonSecmeOnay) setShown(marker, false);
  setShown(timesUpBanner, false);
}

// ---------------------------------------------------------------------------------------
// [SECTION] Button looks

void OnlineMod::setButtonSprite(int32_t konum, const std::string& sprite) {
  if (konum < 0 || konum >= static_cast<int32_t>(CevapButtonlar.size())) return;
  if (engine::Button* button = CevapButtonlar[static_cast<size_t>(konum)].get())
    if (engine::Image* image = button->object().get<engine::Image>()) image->sprite = sprite;
}

void OnlineMod::setButtonAlpha(int32_t konum, float alpha) {
  if (konum < 0 || konum >= static_cast<int32_t>(CevapButtonlar.size())) return;
  if (engine::Button* button = CevapButtonlar[static_cast<size_t>(konum)].get())
    if (engine::Image* image = button->object().get<engine::Image>()) image->color.a = alpha;
}

// ---------------------------------------------------------------------------------------
// [SECTION] Pause, back and replay

void OnlineMod::GecreklamGosterildi() { reklamGosteriliyor = false; }

void OnlineMod::onPause(bool /*paused*/) {
  if (!reklamGosteriliyor) runtime().loadScene(shell::scene::kMod);
}

void OnlineMod::OyunGeriButton() { runtime().loadScene(shell::scene::kMod); }

void OnlineMod::SahneTekrarYukle() { runtime().loadScene(shell::scene::kTrivia); }

}  // namespace duel
