// Fixtures of the picture-mode tests: an assets folder that is the real one except for the
// picture questions given, and a running scene "Picture" with helpers that play it as a
// person would (press the button that shows a letter, tap a slot, press the hint).
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/runtime.h"
#include "engine/ui.h"
#include "keys/keys.h"
#include "modes/harf_slot.h"
#include "modes/picture_mod.h"
#include "progress/altin_veri.h"
#include "progress/tetikle.h"
#include "questions/json_data_oku.h"
#include "questions/question_set.h"
#include "questions/upper_case.h"
#include "scenes/scenes.h"
#include "tests/support/test_runtime.h"

namespace picture_test {

namespace fs = std::filesystem;

// A picture question as a test writes it: number, question, answer, extra letters.
struct Resimli {
  int id;
  std::string soru;
  std::string cevap;
  std::string harfler;
};

// The real assets, with the given picture questions put in place of the built-in ones of
// that number, by language index.
class PictureAssets {
 public:
  explicit PictureAssets(const std::map<int, std::vector<Resimli>>& byLanguage) {
    const fs::path real = QUILLMERE_ASSETS_DIR;
    for (const auto& e : fs::directory_iterator(real))
      if (e.path().filename() != "Data") fs::create_symlink(e.path(), dir_.path() / e.path().filename());
    fs::create_directory(dir_.path() / "Data");
    for (const auto& e : fs::directory_iterator(real / "Data"))
      if (e.path().filename().string().rfind("Sorular", 0) != 0)
        fs::create_symlink(e.path(), dir_.path() / "Data" / e.path().filename());
    for (int lang = 0; lang < 4; ++lang) {
      const std::string file = fs::path(questions::kQuestionSetAssets[lang]).filename().string() + ".json";
      std::ifstream in(real / "Data" / file);
      nlohmann::ordered_json set = nlohmann::ordered_json::parse(in);
      if (auto it = byLanguage.find(lang); it != byLanguage.end())
        for (const Resimli& r : it->second)
          for (auto& q : set)
            if (q["SoruID"] == r.id) {
              q["SoruTxt"] = r.soru;
              q["DogruCevap"] = r.cevap;
              q["YanlisCevapA"] = r.harfler;
            }
      std::ofstream(dir_.path() / "Data" / file) << set.dump();
    }
  }
  const fs::path& path() const { return dir_.path(); }

 private:
  testing_support::TempDir dir_;
};

// The game with its scenes, started on the first scene, then on "Picture".
class PictureGame {
 public:
  explicit PictureGame(int language = 0, std::optional<fs::path> assets = std::nullopt, uint64_t seed = 1) {
    testing_support::TestRuntimeOptions o;
    if (assets) o.assets = *assets;
    o.seed = seed;
    t = std::make_unique<testing_support::TestRuntime>(std::move(o));
    rt().prefs().setInt(keys::NasilOynanir, 15);  // every mode's "how to play" card seen before
    scenes::registerAll(rt());
    rt().loadScene("Apps");
    t->frames(1);
    rt().prefs().setInt(keys::DilDeger, language);
    rt().loadScene("Picture");
    t->frames(1);
    startLog = t->logLines();
    t->takeSounds();
  }

  engine::Runtime& rt() { return t->rt(); }
  modes::PictureMod& mod() {
    auto* m = rt().find<modes::PictureMod>();
    if (!m) throw std::runtime_error("no PictureMod");
    return *m;
  }
  progress::AltinVeri& wallet() { return *rt().find<progress::AltinVeri>(); }
  engine::Object& obj(const std::string& name) { return t->object(name); }
  modes::HarfSlot& harf(const std::string& name) { return *obj(name).get<modes::HarfSlot>(); }
  engine::Object& slot(int k) { return obj("HarflerSlotliste#" + std::to_string(k)); }
  engine::Object& button(int j) { return obj("Harflerliste#" + std::to_string(j)); }
  std::string slotText(int k) { return slot(k).child(0)->get<engine::Text>()->text; }
  engine::Color slotColor(int k) { return slot(k).child(0)->get<engine::Text>()->color; }

  // Presses an object's button as a tap would (shown in a shown branch, usable).
  void press(engine::Object& o) {
    auto* b = o.get<engine::Button>();
    ASSERT_TRUE(o.shown()) << o.name() << " is hidden";
    ASSERT_TRUE(b && b->usable) << o.name() << " is not usable";
    b->press();
  }
  void press(const std::string& name) { press(obj(name)); }

  // Opens the settings panel, picks a language by its flag and confirms, as a player would.
  void changeLanguage(int language) {
    press("BulVeAc:DonTLoad");
    press("YeniDilDegis:" + std::to_string(language) + "#1");
    press("SahneDeDataDilOnay");
  }

  // Presses the first shown letter button that shows `letter`.
  void tapLetter(const std::string& letter) {
    for (const auto& r : mod().Harflerliste) {
      engine::Object* b = r.get();
      if (b && b->shown() && b->get<modes::HarfSlot>()->HARF == letter) {
        press(*b);
        return;
      }
    }
    FAIL() << "no shown letter button with " << letter;
  }
  // The letters the answer expects, in order.
  std::vector<std::string> expected() {
    std::vector<std::string> out;
    for (const auto& r : mod().BoslukHarflerList) out.push_back(r->get<modes::HarfSlot>()->HarfDogru);
    return out;
  }
  // Fills the empty slots of the answer with the right letters.
  void spellRight() {
    for (const auto& r : mod().BoslukHarflerList) {
      auto* h = r->get<modes::HarfSlot>();
      if (h->HARF.empty()) tapLetter(h->HarfDogru);
    }
  }
  // Fills the empty slots with shown letters, the first one wrong.
  void spellWrong() {
    bool first = true;
    for (const auto& r : mod().BoslukHarflerList) {
      auto* h = r->get<modes::HarfSlot>();
      if (!h->HARF.empty()) continue;
      if (!first) {
        tapLetter(h->HarfDogru);
        continue;
      }
      first = false;
      for (const auto& b : mod().Harflerliste)
        if (b->shown() && b->get<modes::HarfSlot>()->HARF != h->HarfDogru) {
          press(*b);
          break;
        }
    }
  }
  std::vector<std::string> shownButtonLetters() {
    std::vector<std::string> out;
    for (const auto& r : mod().Harflerliste)
      if (r->shown()) out.push_back(r->get<modes::HarfSlot>()->HARF);
    return out;
  }
  std::vector<int> shownSlots() {
    std::vector<int> out;
    for (size_t k = 0; k < mod().HarflerSlotliste.size(); ++k)
      if (mod().HarflerSlotliste[k]->shown()) out.push_back(static_cast<int>(k));
    return out;
  }
  std::vector<int> sounds() {
    std::vector<int> out;
    for (const std::string& clip : t->takeSounds()) out.push_back(clip.back() - '1');
    return out;
  }

  std::unique_ptr<testing_support::TestRuntime> t;
  std::vector<std::string> startLog;  // what the two scene loads logged
};

}  // namespace picture_test
