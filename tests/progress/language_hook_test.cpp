// Tetikle's language hook: opening the settings panel remembers the stored language; confirming
// it has the mode controller on "GameManager" show its question again, only in the three mode
// scenes and only when the language changed, once per confirmation.
#include <gtest/gtest.h>

#include <string>

#include "engine/runtime.h"
#include "keys/keys.h"
#include "progress/question_reshow.h"
#include "progress/tetikle.h"
#include "tests/progress/progress_fixture.h"

namespace {

using progress_test::GameRuntime;

// Counts the re-show calls a mode controller would get.
struct CountingMode : engine::Component, progress::QuestionReshow {
  const char* typeName() const override { return "CountingMode"; }
  void reshowInNewLanguage() override { ++calls; }
  int calls = 0;
};

TEST(LanguageHook, ConfirmingReshowsOnlyInTheModeScenesAndOnlyAfterAChange) {
  struct Case {
    const char* scene;
    int languageAtConfirm;  // the panel opened with language 0
    int confirmations;
    int reshows;
  };
  const Case cases[] = {
      {"Classic", 3, 1, 1},  {"Picture", 1, 1, 1}, {"Survival", 2, 1, 1}, {"Classic", 0, 1, 0},
      {"Survival", 2, 2, 2}, {"Levels", 3, 1, 0},  {"Menu", 3, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " " + std::to_string(c.languageAtConfirm));
    GameRuntime g;
    CountingMode* mode = nullptr;
    g.rt().registerScene(c.scene,
                         [&mode](engine::Runtime& rt) { mode = &rt.create("GameManager").add<CountingMode>(); });
    g.rt().loadScene(c.scene);
    g.rt().prefs().setInt(keys::DilDeger, 0);
    auto* tetikle = g.rt().find<progress::Tetikle>();
    ASSERT_NE(tetikle, nullptr);
    g.rt().input().queuePress(g.rt().findByName("BulVeAc:DonTLoad"));
    g.t->frames(1);
    EXPECT_EQ(tetikle->Oyundili, 0);
    g.rt().prefs().setInt(keys::DilDeger, c.languageAtConfirm);
    for (int i = 0; i < c.confirmations; ++i) tetikle->SahneDeDataDilOnay();
    EXPECT_EQ(mode->calls, c.reshows);
  }
}

TEST(LanguageHook, TheConfirmControlClosesThePanelAndCarriesTheChange) {
  GameRuntime g;
  CountingMode* mode = nullptr;
  g.rt().registerScene("Classic",
                       [&mode](engine::Runtime& rt) { mode = &rt.create("GameManager").add<CountingMode>(); });
  g.rt().loadScene("Classic");
  auto press = [&](const char* name) {
    g.rt().input().queuePress(g.rt().findByName(name));
    g.t->frames(1);
  };
  press("BulVeAc:DonTLoad");
  press("YeniDilDegis:3#1");
  press("SahneDeDataDilOnay");
  EXPECT_FALSE(g.rt().findByName("AyarlarObje")->shown());
  EXPECT_EQ(mode->calls, 1);
  EXPECT_EQ(g.rt().find<progress::Tetikle>()->Oyundili, 0) << "confirming does not update the remembered language";
}

}  // namespace
