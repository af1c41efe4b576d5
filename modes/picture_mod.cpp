// The picture mode's controller (see picture_mod.h).
#include "modes/picture_mod.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/runtime.h"
#include "keys/keys.h"
#include "progress/altin_veri.h"
#include "questions/json_data_oku.h"
#include "questions/picture_rules.h"
#include "questions/sorular.h"
#include "questions/upper_case.h"
#include "shell/persistence.h"
#include "shell/scene_table.h"
#include "shell/sesler.h"

namespace modes {

namespace {

// The slot pattern of an answer of n characters (spaces included) is kPatterns[n - 1]:
// "1" switches the slot on. Short answers sit around the middle of the row.
constexpr std::array<const char*, questions::kLetterSlotCount> kPatterns = {
    "00000001000000", "00000001100000", "00000001110000", "00000011110000", "00000111110000",
    "00001111110000", "00001111111000", "00011111111000", "00011111111100", "00111111111100",
    "00111111111110", "01111111111110", "01111111111111", "11111111111111",
};

constexpr const char* kSpace = " ";

HarfSlot* slotOf(const engine::ObjRef& r) {
  engine::Object* o = r.get();
  return o ? o->get<HarfSlot>() : nullptr;
}

engine::Text* textOf(engine::Object& o) {
  engine::Object* c = o.child(0);
  return c ? c->get<engine::Text>() : nullptr;
}

nlohmann::json namesOf(const std::vector<engine::ObjRef>& refs) {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& r : refs) out.push_back(r ? nlohmann::json(r->name()) : nlohmann::json());
  return out;
}

nlohmann::json adi(const engine::ObjRef& r) { return r ? nlohmann::json(r->name()) : nlohmann::json(); }

size_t characterCount(const std::vector<std::string>& karakterler) {
  return static_cast<size_t>(
      std::count_if(karakterler.begin(), karakterler.end(), [](const std::string& c) { return c != kSpace; }));
}

}  // namespace

PictureMod::PictureMod() {
  enableHook(Hook::Frame);
  expose("SoruText", [this]() -> nlohmann::json {
    if (auto* t = SoruText.get()) return t->text;
    return nullptr;
  });
  expose("OyunResim", [this]() -> nlohmann::json {
    if (auto* i = OyunResim.get()) return i->sprite;
    return nullptr;
  });
  expose("Bulunan", [this] { return adi(Bulunan); });
  expose("Harflerliste", [this] { return namesOf(Harflerliste); });
  expose("HarflerSlotliste", [this] { return namesOf(HarflerSlotliste); });
  expose("BenzersizSoruID", [this] { return BenzersizSoruID; });
  expose("Harfs", [this] { return Harfs; });
  expose("BoslukHarflerList", [this] { return namesOf(BoslukHarflerList); });
  expose("UzunlukKodlama", [this] { return UzunlukKodlama; });
  expose("SoruId", [this] { return SoruId; });
  expose("AktifButtons", [this] { return namesOf(AktifButtons); });
  expose("RasgeleIptal", [this] { return RasgeleIptal; });
  expose("OncekiSoruIDm", [this] { return OncekiSoruIDm; });
  expose("Rasgeles", [this] { return Rasgeles; });
  expose("DogruSayisi", [this] { return DogruSayisi; });
  expose("ToplamGirilen", [this] { return ToplamGirilen; });
  expose("Renk", [this] { return nlohmann::json::array({Renk.r, Renk.g, Renk.b, Renk.a}); });
  expose("OyunBittiPanel", [this] { return adi(OyunBittiPanel); });
  expose("Buttonlar", [this] { return adi(Buttonlar); });
  expose("YardimButton", [this] { return adi(YardimButton); });
  expose("SonucIsareti", [this] { return adi(SonucIsareti); });
}

void PictureMod::onStart() {
  if (engine::Object* sistem = runtime().findByTag(shell::kPersistentTag)) {
    Bulunan = sistem;
    JsonDatam = sistem->get<questions::JsonDataOku>();
  }
  BenzersizSoruID.clear();
  for (int32_t n = questions::kFirstPictureQuestion; n <= questions::kLastPictureQuestion; ++n)
    BenzersizSoruID.push_back(n);
  SoruOlustur();
}

void PictureMod::onFrame(double /*dt*/) {
  if (runtime().input().wentDown(engine::Key::Space) && placeRightLetter()) TamamlamaKonturolEt();
  pressTypedLetters();
}

void PictureMod::pressTypedLetters() {
  const std::string& typed = runtime().input().typed();
  if (typed.empty()) return;
  // Each typed letter taps a shown button that carries it, as a finger would: the tap lands
  // in the next frame and only on what is on top there (not under an open panel). Letters
  // typed in the same frame take different buttons.
  std::vector<const engine::Object*> secilen;
  const int language = currentLanguage();
  for (const std::string& c : questions::characters(typed)) {
    if (c == kSpace) continue;  // the space key is the free hint, read above
    const std::string harf = questions::toUpperFor(c, language);
    for (const auto& r : Harflerliste) {
      engine::Object* button = r.get();
      HarfSlot* h = slotOf(r);
      if (!button || !h || !button->shown() || h->HARF != harf) continue;
      if (std::find(secilen.begin(), secilen.end(), button) != secilen.end()) continue;
      secilen.push_back(button);
      const engine::Rect w = button->worldRect();
      runtime().input().queueTap({w.x + w.w / 2, w.y + w.h / 2});
      break;
    }
  }
}

int PictureMod::currentLanguage() { return keys::languageIndex(runtime().prefs().getInt(keys::DilDeger)); }

progress::AltinVeri* PictureMod::wallet() const {
  engine::Object* sistem = Bulunan.get();
  return sistem ? sistem->get<progress::AltinVeri>() : nullptr;
}

bool PictureMod::pickQuestion() {
  if (RasgeleIptal) {
    SoruId = OncekiSoruIDm;
    return true;
  }
  if (BenzersizSoruID.empty()) return false;
  Rasgeles = runtime().random().range(0, static_cast<int>(BenzersizSoruID.size()));
  SoruId = OncekiSoruIDm = BenzersizSoruID[static_cast<size_t>(Rasgeles)];
  BenzersizSoruID.erase(BenzersizSoruID.begin() + Rasgeles);
  return true;
}

const questions::Sorular* PictureMod::buildableQuestion() {
  const questions::Sorular* q = JsonDatam ? JsonDatam->IdleBul(SoruId) : nullptr;
  if (!q) {
    runtime().log().write("Picture question " + std::to_string(SoruId) + " is missing; skipped");
    return nullptr;
  }
  // An answer without a pattern of its own could never be completed: it is skipped rather
  // than shown with the previous question's slots.
  const std::vector<std::string> karakterler = questions::characters(q->DogruCevap);
  if (karakterler.size() > kPatterns.size() || characterCount(karakterler) == 0) {
    runtime().log().write("Picture question " + std::to_string(SoruId) + " has an answer of " +
                          std::to_string(karakterler.size()) + " characters; skipped");
    return nullptr;
  }
  return q;
}

void PictureMod::SoruOlustur() {
  const bool again = RasgeleIptal;
  while (pickQuestion()) {
    const questions::Sorular* q = buildableQuestion();
    RasgeleIptal = false;
    if (q) {
      buildQuestion(*q, again);
      return;
    }
  }
  endGame();
}

void PictureMod::buildQuestion(const questions::Sorular& q, bool again) {
  AktifButtons.clear();
  if (auto* resim = OyunResim.get()) resim->sprite = "Resimler/" + std::to_string(SoruId);
  if (auto* soru = SoruText.get()) soru->text = q.SoruTxt;

  const std::vector<std::string> cevap = questions::characters(q.DogruCevap);
  UzunlukKodlama = kPatterns[cevap.size() - 1];

  // The pool keeps what an earlier deal left over; this question's letters join it.
  const int language = currentLanguage();
  for (const std::string& c : questions::characters(q.DogruCevap + q.YanlisCevapA))
    if (c != kSpace) Harfs.push_back(questions::toUpperFor(c, language));
  dealLetters();

  BoslukHarflerList.clear();
  for (const auto& s : HarflerSlotliste)
    if (s) s->hide();
  for (size_t k = 0; k < HarflerSlotliste.size() && k < UzunlukKodlama.size(); ++k) {
    engine::Object* slot = HarflerSlotliste[k].get();
    if (!slot || UzunlukKodlama[k] == '0') continue;
    slot->show();
    AktifButtons.push_back(slot);
  }
  for (size_t k = 0; k < cevap.size() && k < AktifButtons.size(); ++k) {
    engine::Object* slot = AktifButtons[k].get();
    if (!slot) continue;
    if (cevap[k] == kSpace) {
      slot->hide();  // the gap between two words
      continue;
    }
    slot->show();
    BoslukHarflerList.push_back(slot);
    if (auto* h = slot->get<HarfSlot>()) h->HarfDogru = questions::toUpperFor(cevap[k], language);
  }

  // Rebuilt in another language, the letters placed in the old word go back: they are letters
  // of the old language, and the deal has just given their buttons letters of the new word. A
  // letter the player paid for with a hint is placed again in the new word, free, so that the
  // word can always be finished and no hint is lost.
  if (again) {
    int hints = 0;
    for (const auto& r : HarflerSlotliste)
      if (engine::Object* slot = r.get(); slot && !isClickable(*slot) && slotOf(r) && !slotOf(r)->HARF.empty()) ++hints;
    clearSlots();
    showLetterButtons();
    for (int i = 0; i < hints && placeRightLetter(); ++i) {
    }
  }
  RasgeleIptal = false;
}

void PictureMod::dealLetters() {
  for (size_t j = 0; j < Harflerliste.size(); ++j) {
    engine::Object* button = Harflerliste[j].get();
    HarfSlot* h = slotOf(Harflerliste[j]);
    if (!button || !h) continue;
    h->SlotKonum = static_cast<int32_t>(j);
    // Fewer letters than buttons: the buttons left over carry nothing and stay hidden.
    if (Harfs.empty()) {
      h->HARF.clear();
      if (auto* t = textOf(*button)) t->text.clear();
      button->hide();
      continue;
    }
    const bool bostu = h->HARF.empty();
    const int b = runtime().random().range(0, static_cast<int>(Harfs.size()));
    h->HARF = Harfs[static_cast<size_t>(b)];
    if (auto* t = textOf(*button)) t->text = h->HARF;
    Harfs.erase(Harfs.begin() + b);
    // A button that had no letter shows again; one whose letter sits in a slot stays hidden.
    if (bostu) button->show();
  }
}

void PictureMod::writeSlot(engine::Object& slot, const std::string& harf) {
  if (auto* h = slot.get<HarfSlot>()) h->HARF = harf;
  if (auto* t = textOf(slot)) t->text = harf;
}

void PictureMod::clearSlots() {
  for (const auto& r : HarflerSlotliste) {
    engine::Object* slot = r.get();
    if (!slot) continue;
    if (auto* b = slot->get<engine::Button>()) b->usable = true;
    writeSlot(*slot, "");
    if (auto* t = textOf(*slot)) t->color = engine::kWhite;
  }
}

std::vector<std::string> PictureMod::slotLetters() const {
  std::vector<std::string> out;
  for (const auto& r : BoslukHarflerList)
    if (const HarfSlot* h = slotOf(r)) out.push_back(h->HARF);
  return out;
}

bool PictureMod::isClickable(const engine::Object& slot) const {
  auto* b = slot.get<engine::Button>();
  return b && b->usable;
}

void PictureMod::HarfeTikleSlot(HarfSlot& harfslot) {
  shell::Sesler::SesOynat(shell::kSoundClick);
  for (const auto& r : BoslukHarflerList) {
    engine::Object* slot = r.get();
    HarfSlot* h = slotOf(r);
    if (!slot || !h || !h->HARF.empty()) continue;
    writeSlot(*slot, harfslot.HARF);
    h->SlotKonum = harfslot.SlotKonum;
    harfslot.object().hide();
    TamamlamaKonturolEt();
    return;
  }
}

void PictureMod::GeriGonderSlota(HarfSlot& harfslot) {
  if (harfslot.HARF.empty()) return;  // an empty slot has nothing to send back
  shell::Sesler::SesOynat(shell::kSoundClick);
  if (harfslot.SlotKonum >= 0 && static_cast<size_t>(harfslot.SlotKonum) < Harflerliste.size())
    if (engine::Object* button = Harflerliste[static_cast<size_t>(harfslot.SlotKonum)].get()) button->show();
  writeSlot(harfslot.object(), "");
}

void PictureMod::TamamlamaKonturolEt() {
  DogruSayisi = ToplamGirilen = 0;
  for (const auto& r : BoslukHarflerList) {
    HarfSlot* h = slotOf(r);
    if (!h) continue;
    if (h->HarfDogru == h->HARF) ++DogruSayisi;
    if (!h->HARF.empty()) ++ToplamGirilen;
  }
  const auto n = static_cast<int32_t>(BoslukHarflerList.size());
  // While a word flashes its letters can still be moved, but the word was judged already: a
  // second judgement would pay the same word twice and run a second flash whose end would
  // throw away the next question.
  if (n == 0 || flashing_) return;
  const bool dogru = DogruSayisi == n;
  if (!dogru && ToplamGirilen != n) return;

  if (dogru) {
    Renk = kGreen;
    if (auto* c = wallet()) c->Altin(c->Altin() + kWordReward);
    shell::Sesler::SesOynat(shell::kSoundRight);
  } else {
    Renk = kRed;
    runtime().log().write("Yanlis..");
    shell::Sesler::SesOynat(shell::kSoundWrong);
  }
  colourSlots(Renk);
  if (engine::Object* isaret = SonucIsareti.get()) {
    if (auto* i = isaret->get<engine::Image>()) i->sprite = dogru ? DogruIsaretResim : YanlisIsaretResim;
    isaret->show();
  }
  flashing_ = true;
  judged_ = slotLetters();
  callLater(kFlashStep, [this] { HarfleriRenklendirA(); });
}

void PictureMod::colourSlots(engine::Color c) {
  for (const auto& r : BoslukHarflerList)
    if (engine::Object* slot = r.get())
      if (auto* t = textOf(*slot)) t->color = c;
}

void PictureMod::HarfleriRenklendirA() {
  colourSlots(engine::kWhite);
  callLater(kFlashStep, [this] { HarfleriRenklendirB(); });
}

void PictureMod::HarfleriRenklendirB() {
  colourSlots(Renk);
  callLater(kFlashHold, [this] { HarfleriRenklendirC(); });
}

void PictureMod::HarfleriRenklendirC() {
  colourSlots(engine::kWhite);
  flashing_ = false;
  const bool rebuild = std::exchange(rebuildAfterFlash_, false);
  if (engine::Object* isaret = SonucIsareti.get()) isaret->hide();
  if (Renk != kRed) {
    showLetterButtons();
    for (const auto& r : HarflerSlotliste) {
      engine::Object* slot = r.get();
      if (!slot) continue;
      if (auto* b = slot->get<engine::Button>()) b->usable = true;
      writeSlot(*slot, "");
    }
    // The next question is looked up in the current language: a change during the flash
    // needs nothing more.
    if (!BenzersizSoruID.empty()) SoruOlustur();
    else endGame();
    return;
  }
  // A wrong word changed during its flash (a letter sent back, another placed) is the
  // player's new word: it is judged now, not thrown away unjudged.
  if (!rebuild && slotLetters() != judged_) {
    TamamlamaKonturolEt();
    return;
  }
  // A wrong word: the player's letters go back, letters placed by a hint stay.
  for (const auto& r : HarflerSlotliste)
    if (engine::Object* slot = r.get())
      if (isClickable(*slot)) writeSlot(*slot, "");
  showLetterButtons();
  if (rebuild) {
    RasgeleIptal = true;
    SoruOlustur();
  }
}

void PictureMod::showLetterButtons() {
  for (const auto& r : Harflerliste) {
    engine::Object* button = r.get();
    HarfSlot* h = slotOf(r);
    if (button && h && !h->HARF.empty()) button->show();
  }
}

void PictureMod::endGame() {
  if (engine::Object* alan = Buttonlar.get()) alan->hide();
  if (engine::Object* panel = OyunBittiPanel.get()) panel->show();
  runtime().log().write("Soru Bitti");
}

bool PictureMod::placeRightLetter() {
  for (const auto& r : HarflerSlotliste) {
    engine::Object* slot = r.get();
    HarfSlot* h = slotOf(r);
    if (!slot || !h || !slot->shown() || !h->HARF.empty()) continue;
    for (size_t j = 0; j < Harflerliste.size(); ++j) {
      engine::Object* button = Harflerliste[j].get();
      HarfSlot* harf = slotOf(Harflerliste[j]);
      if (!button || !harf || !button->shown() || harf->HARF.empty() || harf->HARF != h->HarfDogru) continue;
      writeSlot(*slot, harf->HARF);
      h->SlotKonum = static_cast<int32_t>(j);
      button->hide();
      if (auto* b = slot->get<engine::Button>()) b->usable = false;
      return true;
    }
  }
  return false;
}

void PictureMod::YardimET() {
  progress::AltinVeri* c = wallet();
  if (!c || c->Altin() - kHintCost < 0) {
    shell::Sesler::SesOynat(shell::kSoundWrong);
    callLater(kHintRefusedReopen, [this] { TekrarAc(); });
    return;
  }
  callLater(kHintReopen, [this] { TekrarAc(); });
  if (!placeRightLetter()) return;  // no slot can take a letter: nothing is taken
  c->Altin(c->Altin() - kHintCost);
  shell::Sesler::SesOynat(shell::kSoundClick);
  TamamlamaKonturolEt();
}

void PictureMod::TekrarAc() {
  if (engine::Object* b = YardimButton.get()) b->show();
}

void PictureMod::reshowInNewLanguage() {
  // During the colour flash the word on screen has been judged: its colours and its end (the
  // next question, or the letters sent back) belong to it. The question is built again in the
  // new language once the flash is over.
  if (flashing_) {
    rebuildAfterFlash_ = true;
    return;
  }
  RasgeleIptal = true;
  SoruOlustur();
}

void PictureMod::OyunTekrarEtButton() { runtime().loadScene(shell::scene::kPicture); }

void PictureMod::OyunGeriButton() { runtime().loadScene(shell::scene::kMod); }

}  // namespace modes
