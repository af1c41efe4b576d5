// The level screen's controller (see level_durum.h).
#include "progress/level_durum.h"

#include <string>

#include "engine/runtime.h"
#include "engine/ui.h"
#include "keys/keys.h"
#include "progress/tetikle.h"
#include "progress/zorluk_button_deger.h"

namespace progress {

namespace {

constexpr const char* kPersistentTag = "DonTLoad";
// Level buttons 1 to 8 have start numbers; level n owns questions 30(n-1)+1 ... 30n.
constexpr int32_t kLevelsWithQuestions = 8;
// Split into three runs of ten, one per difficulty: level 1 starts easy at 1, medium at 11 and
// hard at 21.
constexpr int32_t kQuestionsPerLevel = 30;
// Out of at most 30, since each of the three bests is held within 0 to 10 when the file is read.
constexpr int32_t kOpeningSum = 10;

// Passes null through, so a child that is not there can be handed in without a check first.
engine::Text* textOf(engine::Object* o) { return o ? o->get<engine::Text>() : nullptr; }

// An empty reference becomes a JSON null instead of being skipped, so positions in the output
// match the button indexes.
nlohmann::json namesOf(const std::vector<engine::ObjRef>& refs) {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& r : refs) out.push_back(r ? nlohmann::json(r->name()) : nlohmann::json());
  return out;
}

}  // namespace

LevelDurum::LevelDurum() {
  // Goes through text because itemData is an ordered_json and the exposed value a plain json,
  // which sorts its keys.
  expose("itemData", [this] { return nlohmann::json::parse(itemData.dump()); });
  expose("Orjinaldatabase", [this] { return levelsForDriver(*Orjinaldatabase); });
  expose("LevelButans", [this] { return namesOf(LevelButans); });
  expose("ZorlukButonList", [this] { return namesOf(ZorlukButonList); });
  expose("KolayBaslaDeger", [this] { return KolayBaslaDeger; });
  expose("OrtaBaslaDeger", [this] { return OrtaBaslaDeger; });
  expose("ZorBaslaDeger", [this] { return ZorBaslaDeger; });
  expose("ZorButonAcik", [this]() -> nlohmann::json {
    if (auto* o = ZorButonAcik.get()) return o->name();
    return nullptr;
  });
  expose("OyunToplamDogru", [this] { return OyunToplamDogru; });
  expose("toplamDogruHesap", [this] { return toplamDogruHesap; });
}

// The buttons are first drawn from the stored lock flags, then the unlock pass opens those the
// bests have earned. With no readable level data the list stays empty, every button is locked and
// the stored sum becomes 0.
void LevelDurum::onCreate() {
  itemData = openLevelFile(runtime());
  // The list is refilled in place, so the shared pointer keeps naming the same object for whoever
  // holds it.
  Orjinaldatabase->clear();
  if (auto levels = levelsFromJson(itemData)) *Orjinaldatabase = std::move(*levels);

  for (size_t i = 0; i < LevelButans.size(); ++i) {
    engine::Object* button = LevelButans[i].get();
    if (!button) continue;
    // A button without a record has nothing to show and stays locked.
    const Level* l = IdleBul(static_cast<int32_t>(i));
    if (!l || l->KapaliDurum) showLocked(*button);
    else showOpen(*button, l);
  }
  LeveleriKonturolET();
}

Level* LevelDurum::IdleBul(int32_t Idim) {
  for (Level& l : *Orjinaldatabase)
    if (l.LevelID == Idim) return &l;
  return nullptr;
}

// A null `level` still opens the button but leaves its label text alone. Bests of 7, 6 and 4 give
// "(17/30)".
void LevelDurum::showOpen(engine::Object& button, const Level* level) {
  engine::Object* acik = button.child(0);
  if (level && acik)
    if (engine::Text* label = textOf(acik->child(2))) label->text = "(" + std::to_string(level->toplam()) + "/30)";
  if (acik) acik->show();
  if (engine::Object* kapali = button.child(1)) kapali->hide();
  if (auto* b = button.get<engine::Button>()) b->usable = true;
}

void LevelDurum::showLocked(engine::Object& button) {
  if (engine::Object* acik = button.child(0)) acik->hide();
  if (engine::Object* kapali = button.child(1)) kapali->show();
  if (auto* b = button.get<engine::Button>()) b->usable = false;
}

// Each record's sum decides about the record after it: bests of 4, 3 and 3 in list[0] make 10 and
// open list[1], while 9 leaves it as it was. The pass only opens levels, never locks one.
void LevelDurum::LeveleriKonturolET() {
  // The sum is computed afresh on every pass, so running the pass again cannot count the
  // bests twice.
  OyunToplamDogru = 0;
  toplamDogruHesap = 0;
  auto& list = *Orjinaldatabase;
  for (size_t p = 0; p < list.size(); ++p) {
    const size_t i = p + 1;
    toplamDogruHesap = list[p].toplam();
    if (toplamDogruHesap >= kOpeningSum && i <= static_cast<size_t>(kLevelsWithQuestions) && i < LevelButans.size() &&
        i < list.size()) {
      // The sum is taken by list position but the label's record by LevelID, so the two agree only
      // while the list is in LevelID order from 0.
      if (engine::Object* button = LevelButans[i].get()) showOpen(*button, IdleBul(static_cast<int32_t>(i)));
      // In memory only; the file gets it with the next saved result.
      list[i].KapaliDurum = false;
    }
    OyunToplamDogru += toplamDogruHesap;
    toplamDogruHesap = 0;
  }
  runtime().prefs().setInt(keys::OyunToplamDogru, OyunToplamDogru);
}

void LevelDurum::difficultyLabel(size_t index, int32_t best) {
  if (index >= ZorlukButonList.size()) return;
  engine::Object* button = ZorlukButonList[index].get();
  if (!button) return;
  // The hard button carries its label one level deeper.
  engine::Object* holder = index == 2 ? button->child(1) : button;
  if (!holder) return;
  if (engine::Text* label = textOf(holder->child(1))) label->text = "(" + std::to_string(best) + "/10)";
}

// Button 3 gives Idim 2, hence the starts 61, 71 and 81.
void LevelDurum::ButtonTikla(int32_t ButtonID) {
  const int32_t Idim = ButtonID - 1;
  if (ButtonID >= 1 && ButtonID <= kLevelsWithQuestions) {
    KolayBaslaDeger = kQuestionsPerLevel * Idim + 1;
    OrtaBaslaDeger = kQuestionsPerLevel * Idim + 11;
    ZorBaslaDeger = kQuestionsPerLevel * Idim + 21;
  }
  // Same order as ZorlukButonList: easy, medium, hard. The bound of 3 below keeps the index inside
  // this array.
  const int32_t starts[] = {KolayBaslaDeger, OrtaBaslaDeger, ZorBaslaDeger};
  for (size_t k = 0; k < ZorlukButonList.size() && k < 3; ++k)
    if (engine::Object* b = ZorlukButonList[k].get())
      if (auto* z = b->get<ZorlukButtonDeger>()) z->BasLangicSoruID = starts[k];

  if (const Level* l = IdleBul(Idim)) {
    difficultyLabel(0, l->DogruKolay);
    difficultyLabel(1, l->DogruOrta);
    difficultyLabel(2, l->DogruZor);
  }
  if (engine::Object* zor = ZorButonAcik.get()) zor->show();
  // Stored counting from 0, so it matches LevelID and not the button's number.
  runtime().prefs().setInt(keys::LevelIDm, Idim);

  engine::Object* sistem = runtime().findByTag(kPersistentTag);
  Tetikle* tetikle = sistem ? sistem->get<Tetikle>() : nullptr;
  if (!tetikle) {
    runtime().log().write("LevelDurum: no Tetikle on the persistent object; the level list is not handed over");
    return;
  }
  // Shares the list rather than copying it, so a result changed through either pointer is seen
  // through both.
  tetikle->Orjinaldatabase = Orjinaldatabase;
}

void LevelDurum::SoruluGunclleTekrar() {
  // A null itemData would be dumped as the text "null" and replace the file's contents.
  if (!itemData.is_array()) {
    runtime().log().write("LevelDurum: no level list was read; the level file is left as it is");
    return;
  }
  saveLevelFile(runtime(), itemData.dump());
}

}  // namespace progress
