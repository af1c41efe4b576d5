// Tetikle's panel operations on the persistent object: BulVeAc with its remembered level list,
// BulVeKapat, the click sound and the maker's web site.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime.h"
#include "progress/tetikle.h"
#include "tests/progress/progress_fixture.h"

namespace {

using progress::Tetikle;
using progress_test::GameRuntime;

// A screen shaped like a menu with the level list: "Buttonlar" -> child 0 -> child 1
// `seviyelerName` -> child 0 (the list), and "AnimasYonlar" -> child 0 (the panel).
struct PanelScreen {
  engine::Object* liste = nullptr;
  engine::Object* panel = nullptr;
  engine::Object* other = nullptr;
};

struct TetiklePanelsTest : ::testing::Test {
  GameRuntime g;
  PanelScreen s;

  void loadPanelScreen(const std::string& seviyelerName = "Seviyeler") {
    g.rt().registerScene("PanelEkrani", [this, seviyelerName](engine::Runtime& rt) {
      engine::Object& buttonlar = rt.create("Buttonlar");
      buttonlar.setTag("Buttonlar");
      engine::Object& c0 = buttonlar.createChild("Icerik");
      c0.createChild("Baska");
      s.liste = &c0.createChild(seviyelerName).createChild("Liste");
      engine::Object& animas = rt.create("AnimasYonlar");
      animas.setTag("AnimasYonlar");
      s.panel = &animas.createChild("Panel");
      engine::Object& diger = rt.create("Diger");
      diger.setTag("Diger");
      s.other = &diger.createChild("DigerPanel");
    });
    g.rt().loadScene("PanelEkrani");
  }
  Tetikle& tetikle() { return *g.rt().find<Tetikle>(); }
};

TEST_F(TetiklePanelsTest, TheAnimasYonlarPanelShowsOnlyWhileTheLevelListIsNotShowing) {
  loadPanelScreen();
  tetikle().BulVeAc("AnimasYonlar");
  EXPECT_FALSE(s.panel->shownSelf());  // the list is showing
  EXPECT_EQ(tetikle().bulunanobje.get(), s.liste);

  s.liste->parent()->hide();  // "Seviyeler" hidden: the list is not shown in the scene
  tetikle().BulVeAc("AnimasYonlar");
  EXPECT_TRUE(s.panel->shownSelf());
}

TEST_F(TetiklePanelsTest, WithoutALevelListThePanelIsShown) {
  loadPanelScreen("Baskasi");  // child 1 is not named "Seviyeler"
  s.panel->hide();
  tetikle().BulVeAc("AnimasYonlar");
  EXPECT_TRUE(s.panel->shownSelf());
  EXPECT_FALSE(tetikle().bulunanobje);
}

TEST_F(TetiklePanelsTest, ARememberedListThatIsGoneCountsAsNone) {
  loadPanelScreen();
  tetikle().BulVeAc("AnimasYonlar");
  ASSERT_TRUE(tetikle().bulunanobje);
  // A screen with the panel but no level list: the list of the previous screen is gone.
  engine::Object* panel = nullptr;
  g.rt().registerScene("SadeceAnimas", [&panel](engine::Runtime& rt) {
    engine::Object& animas = rt.create("AnimasYonlar");
    animas.setTag("AnimasYonlar");
    panel = &animas.createChild("Panel");
    panel->hide();
  });
  g.rt().loadScene("SadeceAnimas");
  EXPECT_FALSE(tetikle().bulunanobje);
  tetikle().BulVeAc("AnimasYonlar");
  EXPECT_TRUE(panel->shownSelf());
}

TEST_F(TetiklePanelsTest, OtherTagsShowOrHideChildZeroAndAnAbsentTagChangesNothing) {
  loadPanelScreen();
  s.other->hide();
  tetikle().BulVeAc("Diger");
  EXPECT_TRUE(s.other->shownSelf());
  tetikle().BulVeKapat("Diger");
  EXPECT_FALSE(s.other->shownSelf());
  tetikle().BulVeKapat("Buttonlar");
  EXPECT_FALSE(s.liste->shown());

  const bool panelBefore = s.panel->shownSelf();
  tetikle().BulVeAc("Yok");
  tetikle().BulVeKapat("Yok");
  EXPECT_EQ(s.panel->shownSelf(), panelBefore);
  EXPECT_FALSE(s.other->shownSelf());
}

// Only a tagged object that shows in the scene is looked up; with none, nothing changes at all.
TEST_F(TetiklePanelsTest, AHiddenTaggedObjectIsNotFound) {
  loadPanelScreen();

  // The "Buttonlar" object hidden: its level list is not looked up, so none is remembered and
  // the panel is shown.
  g.rt().findByName("Buttonlar")->hide();
  s.panel->hide();
  tetikle().BulVeAc("AnimasYonlar");
  EXPECT_FALSE(tetikle().bulunanobje);
  EXPECT_TRUE(s.panel->shownSelf());

  // The "AnimasYonlar" object hidden: its panel keeps its state, whatever the list shows.
  g.rt().findByName("Buttonlar")->show();
  s.panel->parent()->hide();
  tetikle().BulVeAc("AnimasYonlar");
  EXPECT_TRUE(s.panel->shownSelf());
  EXPECT_EQ(tetikle().bulunanobje.get(), s.liste);  // found all the same
  s.liste->parent()->hide();
  s.panel->hide();
  tetikle().BulVeAc("AnimasYonlar");
  EXPECT_FALSE(s.panel->shownSelf());

  // Another tag on a hidden object: neither operation touches its child 0.
  s.other->parent()->hide();
  tetikle().BulVeKapat("Diger");
  EXPECT_TRUE(s.other->shownSelf());
  s.other->hide();
  tetikle().BulVeAc("Diger");
  EXPECT_FALSE(s.other->shownSelf());

  // A hidden object and a shown one with the same tag: the shown one is the target.
  engine::Object& ikinci = g.rt().create("Diger2");
  ikinci.setTag("Diger");
  engine::Object& ikinciPanel = ikinci.createChild("Diger2Panel");
  ikinciPanel.hide();
  tetikle().BulVeAc("Diger");
  EXPECT_TRUE(ikinciPanel.shownSelf());
  EXPECT_FALSE(s.other->shownSelf());
  tetikle().BulVeKapat("Diger");
  EXPECT_FALSE(ikinciPanel.shownSelf());
}

TEST_F(TetiklePanelsTest, SesTekSeferPlaysTheClick) {
  g.t->takeSounds();
  tetikle().SesTekSefer();
  EXPECT_EQ(g.t->takeSounds(), std::vector<std::string>{"Sesler/1"});
}

TEST_F(TetiklePanelsTest, DatACOpensTheMakersSiteFromTheSettings) {
  g.rt().settings().set("makerSite", "https://maker.example.org");
  g.t->takeOpened();
  tetikle().DatAC();
  EXPECT_EQ(g.t->takeOpened(), std::vector<std::string>{"https://maker.example.org"});

  g.rt().settings().set("makerSite", "");
  tetikle().DatAC();
  EXPECT_TRUE(g.t->takeOpened().empty());
}

}  // namespace
