// The menu actions of MenuKonturol on the game's own screens: which actions click, which
// panels they show or hide by tag, the developer page and its second opening, and the
// leaderboard without a click.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/runtime.h"
#include "scenes/scenes.h"
#include "shell/menu_konturol.h"
#include "tests/support/test_runtime.h"

namespace {

using Strings = std::vector<std::string>;

// The click sound. Tests compare the whole list of sounds taken, so a second click or another
// sound fails them too.
constexpr const char* kClick = "Sesler/1";
constexpr const char* kDeveloperPage = "https://play.example.org/store/apps/developer?id=Quorvel";

// Runs the game's registered scenes on a runtime with the asset settings merged in. Apps loads
// first because the settings panel it brings is looked up again in Menu, Mod and Levels.
struct MenuKonturolTest : ::testing::Test {
  testing_support::TestRuntime t;

  MenuKonturolTest() {
    t->settings().mergeFile(std::string(QUILLMERE_ASSETS_DIR) + "/settings.json", t->log(), false);
    t->setReachable(false);  // the mode choice asks for no catalogue here
    scenes::registerAll(t.rt());
    t->loadScene("Apps");
    t.frames(1);
  }
  // Loads the scene, runs one frame, then drops the sounds and opened addresses gathered so far,
  // so a test sees only what its own action causes. Log lines are not dropped. The scene must hold
  // a MenuKonturol, and the reference is good only until the next scene load.
  shell::MenuKonturol& menu(const std::string& scene) {
    t->loadScene(scene);
    t.frames(1);
    t.takeSounds();
    t.takeOpened();
    return *t->find<shell::MenuKonturol>();
  }
  // True only if the object and its parents are shown; shownSelf() reads the object's own flag
  // alone.
  bool shown(const std::string& name) { return t->findByName(name)->shown(); }
};

TEST_F(MenuKonturolTest, PanelsByTag) {
  struct Case {
    const char* what;
    const char* scene;
    std::function<void(shell::MenuKonturol&)> op;
    const char* panel;  // the object that the operation may change
    bool shownBefore;
    bool shownAfter;
  } cases[] = {
      {"BulVeAc DonTLoad shows the settings panel", "Menu", [](auto& m) { m.BulVeAc("DonTLoad"); }, "AyarlarObje",
       false, true},
      {"BulVeKapat DonTLoad shows it too", "Menu", [](auto& m) { m.BulVeKapat("DonTLoad"); }, "AyarlarObje", false,
       true},
      {"BulVeAc Buttonlar does nothing", "Levels", [](auto& m) { m.BulVeAc("Buttonlar"); }, "LevelIcerik", true, true},
      {"BulVeKapat Buttonlar hides its child 0", "Levels", [](auto& m) { m.BulVeKapat("Buttonlar"); }, "LevelIcerik",
       true, false},
      {"BulVeAc AnimasYonlar shows the rating panel", "Mod", [](auto& m) { m.BulVeAc("AnimasYonlar"); }, "OyuverPanel",
       false, true},
      {"an unknown tag does nothing", "Mod", [](auto& m) { m.BulVeAc("SonraKapat"); }, "OyuverPanel", false, false},
  };
  // The cases share one runtime. Each must click exactly once, even where no panel changes.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Levels has no MenuKonturol of its own: one is added to the screen for the case.
    shell::MenuKonturol* m = nullptr;
    if (std::string(c.scene) == "Levels") {
      t->loadScene("Levels");
      t.frames(1);
      m = &t->create("Menu").add<shell::MenuKonturol>();
      t.frames(1);
      t.takeSounds();
    } else {
      m = &menu(c.scene);
    }
    EXPECT_EQ(t->findByName(c.panel)->shownSelf(), c.shownBefore);
    c.op(*m);
    EXPECT_EQ(t->findByName(c.panel)->shownSelf(), c.shownAfter);
    EXPECT_EQ(t.takeSounds(), Strings{kClick});
    // The settings panel outlives scene loads: left open by the first case, it would break the
    // second one's shownBefore of false.
    t->findByName("AyarlarObje")->hide();
  }
}

TEST_F(MenuKonturolTest, BulVeKapatClosesTheRatingPanelAndAHiddenHolderCountsAsAbsent) {
  auto& m = menu("Mod");
  m.BulVeAc("AnimasYonlar");
  m.BulVeKapat("AnimasYonlar");
  EXPECT_FALSE(shown("OyuverPanel"));
  t->findByName("AnimasYonlar")->hide();
  m.BulVeAc("AnimasYonlar");
  // Checks the panel's own flag, since shown() would be false under the hidden holder whatever
  // BulVeAc did.
  EXPECT_FALSE(t->findByName("OyuverPanel")->shownSelf());
}

// Id 1 opens the page and makes its address available to other ids: 2 opens nothing before it, 7
// opens the page after it. All three calls click.
TEST_F(MenuKonturolTest, TheDeveloperPageOpensWithOneAndAgainWithAnyOtherId) {
  auto& m = menu("Menu");
  m.UrLac(2);
  EXPECT_EQ(t.takeOpened(), Strings{});
  m.UrLac(1);
  EXPECT_EQ(t.takeOpened(), Strings{kDeveloperPage});
  m.UrLac(7);
  EXPECT_EQ(t.takeOpened(), Strings{kDeveloperPage});
  EXPECT_EQ(t.takeSounds(), (Strings{kClick, kClick, kClick}));

  // A new screen starts without the address.
  auto& again = menu("Menu");
  again.UrLac(2);
  EXPECT_EQ(t.takeOpened(), Strings{});
}

TEST_F(MenuKonturolTest, AStoreAddressThatIsNotAWebAddressIsNotOpened) {
  t->settings().set("storeUrl", "file:///etc");
  auto& m = menu("Menu");
  // Clears start-up lines, which menu() leaves in the log, so the comparison below sees only what
  // UrLac logs.
  t.logLines();
  m.UrLac(1);
  EXPECT_EQ(t.takeOpened(), Strings{});
  EXPECT_EQ(t.logLines(), Strings{"MenuKonturol: not an http or https address; nothing is opened"});
}

TEST_F(MenuKonturolTest, TheLeaderboardShowsWithoutAClickAndQuitClicksFirst) {
  auto& m = menu("Menu");
  m.LeaderBoardShow();
  EXPECT_TRUE(shown("LeaderboardOverlay"));
  // Also empties the list, so the click found below belongs to UygulamaKapat alone.
  EXPECT_EQ(t.takeSounds(), Strings{});
  m.UygulamaKapat();
  EXPECT_TRUE(t->quitRequested());
  EXPECT_EQ(t.takeSounds(), Strings{kClick});
}

TEST_F(MenuKonturolTest, SahneAcLoadsTheSceneAndClosesTheSettingsPanel) {
  auto& m = menu("Menu");
  m.BulVeAc("DonTLoad");
  m.SahneAc("Mod");
  t.frames(1);
  EXPECT_EQ(t->activeScene(), "Mod");
  EXPECT_FALSE(shown("AyarlarObje"));
  // The earlier component went with the Menu scene, so a new one is fetched. A scene name that is
  // not registered then leaves Mod active.
  auto& mod = menu("Mod");
  mod.SahneAc("Nowhere");
  t.frames(1);
  EXPECT_EQ(t->activeScene(), "Mod");
}

}  // namespace
