// The level-result store and the persistent object's panel operations (see tetikle.h).
#include "progress/tetikle.h"

#include "engine/runtime.h"
#include "keys/keys.h"
#include "progress/question_reshow.h"
#include "progress/score_view.h"
#include "shell/panels.h"
#include "shell/scene_table.h"
#include "shell/sesler.h"
#include "shell/web_address.h"

namespace progress {

namespace {

// The best of difficulty z in the record; null for a difficulty outside 1-3.
int32_t* bestOf(Level& l, int32_t z) {
  // The pointer leads into the record itself, so the same lookup serves both reading the best and
  // overwriting it.
  switch (z) {
    case 1:
      return &l.DogruKolay;
    case 2:
      return &l.DogruOrta;
    case 3:
      return &l.DogruZor;
    default:
      return nullptr;
  }
}

}  // namespace

Tetikle::Tetikle() {
  expose("Orjinaldatabase", [this] { return levelsForDriver(*Orjinaldatabase); });
  expose("BestSkor", [this] { return BestSkor; });
  expose("bulunanobje", [this]() -> nlohmann::json {
    if (auto* o = bulunanobje.get()) return o->name();
    return nullptr;
  });
  expose("Oyundili", [this] { return Oyundili; });
}

// Looks the level up by the stored LevelIDm and Zorluk, copies its best into BestSkor and
// compares. With a best of 7, a score of 7 is only shown, while 8 goes through OyunLevelKaydet
// first and is then shown.
void Tetikle::DahaOncedenBuyukmu(int32_t GelenSkor, ScoreView& manager) {
  const int32_t idx = runtime().prefs().getInt(keys::LevelIDm);
  const int32_t z = runtime().prefs().getInt(keys::Zorluk);
  auto& list = *Orjinaldatabase;
  // The sign is tested before the cast, since a negative index would turn into a huge size_t. An
  // empty list has size 0 and so turns away every index.
  if (idx < 0 || static_cast<size_t>(idx) >= list.size()) {
    // No level was clicked in this run (or the click had no record): nothing to compare with.
    runtime().log().write("Tetikle: no level chosen in this run; the result " + std::to_string(GelenSkor) +
                          " is not saved");
    manager.SkorTextGuncelle(GelenSkor);
    return;
  }
  if (int32_t* best = bestOf(list[static_cast<size_t>(idx)], z)) BestSkor = *best;
  if (BestSkor >= GelenSkor) {
    manager.SkorTextGuncelle(GelenSkor);
    return;
  }
  OyunLevelKaydet(GelenSkor);
  runtime().log().write(std::to_string(GelenSkor));
  manager.SkorTextGuncelle(GelenSkor);
}

void Tetikle::OyunLevelKaydet(int32_t gelenskor) {
  auto& list = *Orjinaldatabase;
  if (list.empty()) {
    // Writing the empty list would wipe the level file.
    runtime().log().write("Tetikle: no level chosen in this run; the level file is left as it is");
    return;
  }
  const int32_t idx = runtime().prefs().getInt(keys::LevelIDm);
  const int32_t z = runtime().prefs().getInt(keys::Zorluk);
  // The pointer leads into the shared list, so the new best is in memory before the list is turned
  // into JSON below, and holders of the same list see it too.
  if (idx >= 0 && static_cast<size_t>(idx) < list.size())
    if (int32_t* best = bestOf(list[static_cast<size_t>(idx)], z)) *best = gelenskor;
  engine::Runtime& rt = runtime();
  // The callback captures the runtime by reference and not this component, so it needs nothing of
  // the component when the write reports its result.
  saveLevelFile(rt, levelsToJson(list), [&rt](bool written) {
    if (written) rt.log().write("Veri Yazildi");
  });
}

void Tetikle::BulVeAc(const std::string& BulunacakTag) {
  engine::Object* target = nullptr;
  bool wanted = true;
  if (BulunacakTag == "AnimasYonlar") {
    // Follows a fixed path of child positions and checks for null at each step. If the path breaks
    // off, a list found by an earlier call stays in bulunanobje and still decides below.
    if (engine::Object* buttonlar = shell::shownWithTag(runtime(), "Buttonlar"))
      if (engine::Object* c0 = buttonlar->child(0))
        if (engine::Object* seviyeler = c0->child(1); seviyeler && seviyeler->name() == "Seviyeler")
          if (engine::Object* liste = seviyeler->child(0)) bulunanobje = liste;
    target = shell::shownWithTag(runtime(), "AnimasYonlar");
    // The panel shows only while the level list is not showing.
    if (engine::Object* liste = bulunanobje.get()) wanted = !liste->shown();
  } else {
    target = shell::shownWithTag(runtime(), BulunacakTag);
  }
  if (!target) return;
  // Only the first child is switched; the tagged object itself stays as it is. For "AnimasYonlar"
  // wanted can be false, so this call may also hide the panel.
  if (engine::Object* panel = target->child(0)) panel->setShown(wanted);
}

void Tetikle::BulVeKapat(const std::string& BulunacakTag) {
  if (engine::Object* target = shell::shownWithTag(runtime(), BulunacakTag))
    if (engine::Object* panel = target->child(0)) panel->hide();
}

void Tetikle::SesTekSefer() { shell::Sesler::SesOynat(shell::kSoundClick); }

void Tetikle::DatAC() {
  const std::string site = runtime().settings().getString("makerSite");
  if (site.empty()) {
    runtime().log().write("Tetikle: the setting makerSite is empty; nothing is opened");
    return;
  }
  shell::openWebAddress(runtime(), site, "Tetikle");
}

void Tetikle::AyarlarPanelIlk() { Oyundili = runtime().prefs().getInt(keys::DilDeger); }

void Tetikle::SahneDeDataDilOnay() {
  // Oyundili holds the value taken by AyarlarPanelIlk, which must therefore run when the panel
  // opens, before the stored language changes.
  if (runtime().prefs().getInt(keys::DilDeger) == Oyundili) return;
  const std::string& scene = runtime().activeScene();
  if (scene != shell::scene::kClassic && scene != shell::scene::kPicture && scene != shell::scene::kSurvival) return;
  engine::Object* manager = runtime().findByName("GameManager");
  if (!manager) return;
  if (auto* mode = manager->get<QuestionReshow>()) mode->reshowInNewLanguage();
}

}  // namespace progress
