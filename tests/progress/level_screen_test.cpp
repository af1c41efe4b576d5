// The level screen (scene "Levels") and the level-result store: what the screen shows on
// opening, the unlock pass, a level click, a difficulty click, and what a finished classic
// game does to the level file.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "engine/runtime.h"
#include "engine/ui.h"
#include "keys/keys.h"
#include "progress/level.h"
#include "progress/level_durum.h"
#include "progress/tetikle.h"
#include "progress/zorluk_button_deger.h"
#include "tests/progress/progress_fixture.h"

namespace {

using progress::Level;
using progress::LevelDurum;
using progress::Tetikle;
using progress_test::GameRuntime;

struct LevelScreenTest : ::testing::Test {
  GameRuntime g;

  LevelDurum& openLevels() {
    g.rt().loadScene("Levels");
    auto* d = g.rt().find<LevelDurum>();
    if (!d) throw std::runtime_error("no LevelDurum in Levels");
    return *d;
  }
  Tetikle& tetikle() { return *g.rt().find<Tetikle>(); }
  engine::Object& button(int i) { return g.obj("LevelButans#" + std::to_string(i)); }
  // Open face shown, locked face hidden, clickable: all three or none.
  bool shownOpen(int i) {
    engine::Object& b = button(i);
    const bool open = b.child(0)->shownSelf() && !b.child(1)->shownSelf() && b.get<engine::Button>()->usable;
    const bool locked = !b.child(0)->shownSelf() && b.child(1)->shownSelf() && !b.get<engine::Button>()->usable;
    EXPECT_TRUE(open || locked) << "button " << i << " is half open";
    return open;
  }
  std::string text(const std::string& name) { return g.obj(name).get<engine::Text>()->text; }
  std::string progressLabel(int i) { return button(i).child(0)->child(2)->get<engine::Text>()->text; }
  // Presses a shown button the way a tap does.
  void press(const std::string& name) {
    g.rt().input().queuePress(&g.obj(name));
    g.t->frames(1);
  }
  int32_t pref(const char* key) { return g.rt().prefs().getInt(key); }
};

std::vector<Level> withBests(std::vector<std::pair<int, Level>> changes) {
  auto v = progress_test::freshLevels();
  for (auto& [i, l] : changes) v[static_cast<size_t>(i)] = l;
  return v;
}

TEST_F(LevelScreenTest, ANewInstallationShowsTheFirstLevelOpenAndTheRestLocked) {
  LevelDurum& d = openLevels();
  EXPECT_EQ(pref(keys::OrjinalVeri), 1);
  EXPECT_EQ(d.Orjinaldatabase->size(), 8u);
  EXPECT_TRUE(shownOpen(0));
  EXPECT_EQ(progressLabel(0), "(0/30)");
  for (int i = 1; i < 8; ++i) EXPECT_FALSE(shownOpen(i)) << i;
  EXPECT_EQ(pref(keys::OyunToplamDogru), 0);
  EXPECT_TRUE(g.obj("Seviyeler").shown());
  EXPECT_FALSE(g.obj("Zorluklar").shown());
}

TEST_F(LevelScreenTest, TheThreeBestsOfALevelOpenTheNextAtTen) {
  struct Case {
    int kolay, orta, zor;
    bool opens;
  };
  const Case cases[] = {{4, 3, 3, true}, {10, 0, 0, true}, {3, 3, 3, false}, {0, 0, 9, false}, {10, 10, 10, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kolay << "+" << c.orta << "+" << c.zor);
    g.seedLevels(withBests({{0, Level(0, c.kolay, c.orta, c.zor, false)}, {1, Level(1, 1, 0, 1, true)}}));
    const std::string before = g.fileText();
    LevelDurum& d = openLevels();
    EXPECT_EQ(shownOpen(1), c.opens);
    EXPECT_EQ((*d.Orjinaldatabase)[1].KapaliDurum, !c.opens);
    if (c.opens) {
      EXPECT_EQ(progressLabel(1), "(2/30)");
    }
    EXPECT_FALSE(shownOpen(2));
    EXPECT_EQ(g.fileText(), before);  // the pass changes the list in memory only
  }
}

TEST_F(LevelScreenTest, TheFirstLevelIsNeverChangedByThePass) {
  // Even the last level's full marks do not wrap round to the first.
  auto levels = withBests({{0, Level(0, 0, 0, 0, true)}, {7, Level(7, 10, 10, 10, false)}});
  g.seedLevels(levels);
  LevelDurum& d = openLevels();
  EXPECT_FALSE(shownOpen(0));
  EXPECT_TRUE((*d.Orjinaldatabase)[0].KapaliDurum);
}

TEST_F(LevelScreenTest, TheLastLevelReachingTenOpensNothingBeyondAndTheTotalIsStored) {
  std::vector<Level> levels;
  for (int32_t i = 0; i < 8; ++i) levels.emplace_back(i, 10, 10, 10, i != 0);
  g.seedLevels(levels);
  LevelDurum& d = openLevels();
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(shownOpen(i)) << i;
  EXPECT_EQ(d.Orjinaldatabase->size(), 8u);
  EXPECT_EQ(d.OyunToplamDogru, 240);
  EXPECT_EQ(pref(keys::OyunToplamDogru), 240);
}

TEST_F(LevelScreenTest, TheTotalCountsTheBestsOfLockedAndOpenLevelsAndIsNotDoubledByAnotherPass) {
  g.seedLevels(withBests({{0, Level(0, 5, 5, 0, false)},    // 10: opens level 1
                          {3, Level(3, 2, 2, 2, true)},     // locked: level 2 has 0
                          {6, Level(6, 1, 0, 0, true)}}));  // locked
  LevelDurum& d = openLevels();
  EXPECT_FALSE(shownOpen(3));
  EXPECT_EQ(pref(keys::OyunToplamDogru), 17);
  d.LeveleriKonturolET();
  EXPECT_EQ(d.OyunToplamDogru, 17);
  EXPECT_EQ(pref(keys::OyunToplamDogru), 17);
}

TEST_F(LevelScreenTest, ProgressLabelsShowTheSumOfTheThreeBestsOfOpenLevels) {
  g.seedLevels(withBests({{0, Level(0, 7, 6, 4, false)}, {1, Level(1, 0, 0, 0, false)}, {2, Level(2, 3, 0, 0, true)}}));
  openLevels();
  EXPECT_EQ(progressLabel(0), "(17/30)");
  EXPECT_EQ(progressLabel(1), "(0/30)");
  EXPECT_FALSE(shownOpen(2));  // a locked level shows its locked face
}

TEST_F(LevelScreenTest, BestsOutsideZeroToTenAreShownAndSummedWithinIt) {
  // A crafted file: counts at the ends of 32 bits, which summed as they stand overflow.
  const int32_t most = std::numeric_limits<int32_t>::max();
  const int32_t least = std::numeric_limits<int32_t>::min();
  g.seedLevels(withBests({{0, Level(0, most, most, most, false)}, {1, Level(1, least, 11, -1, false)}}));
  openLevels();
  EXPECT_EQ(progressLabel(0), "(30/30)");
  EXPECT_EQ(progressLabel(1), "(10/30)");
  EXPECT_EQ(pref(keys::OyunToplamDogru), 40);
}

TEST_F(LevelScreenTest, ALevelClickPreparesTheDifficultiesAndHandsTheListOver) {
  g.seedLevels(withBests({{0, Level(0, 4, 3, 3, false)}, {1, Level(1, 7, 2, 5, true)}}));
  LevelDurum& d = openLevels();
  press("LevelButans#1");  // opened by the pass

  EXPECT_FALSE(g.obj("Seviyeler").shown());
  EXPECT_TRUE(g.obj("Zorluklar").shown());
  EXPECT_TRUE(g.obj("ZorButonAcik").shown());
  EXPECT_EQ(g.obj("ZorlukButonList#0").get<progress::ZorlukButtonDeger>()->BasLangicSoruID, 31);
  EXPECT_EQ(g.obj("ZorlukButonList#1").get<progress::ZorlukButtonDeger>()->BasLangicSoruID, 41);
  EXPECT_EQ(g.obj("ZorlukButonList#2").get<progress::ZorlukButtonDeger>()->BasLangicSoruID, 51);
  EXPECT_EQ(text("KolayDeger"), "(7/10)");
  EXPECT_EQ(text("OrtaDeger"), "(2/10)");
  EXPECT_EQ(text("ZorDeger"), "(5/10)");
  EXPECT_EQ(pref(keys::LevelIDm), 1);
  EXPECT_EQ(tetikle().Orjinaldatabase.get(), d.Orjinaldatabase.get());

  // A second click before choosing a difficulty replaces all of it.
  d.ButtonTikla(1);
  EXPECT_EQ(g.obj("ZorlukButonList#0").get<progress::ZorlukButtonDeger>()->BasLangicSoruID, 1);
  EXPECT_EQ(g.obj("ZorlukButonList#1").get<progress::ZorlukButtonDeger>()->BasLangicSoruID, 11);
  EXPECT_EQ(g.obj("ZorlukButonList#2").get<progress::ZorlukButtonDeger>()->BasLangicSoruID, 21);
  EXPECT_EQ(text("KolayDeger"), "(4/10)");
  EXPECT_EQ(text("OrtaDeger"), "(3/10)");
  EXPECT_EQ(text("ZorDeger"), "(3/10)");
  EXPECT_EQ(pref(keys::LevelIDm), 0);
}

TEST_F(LevelScreenTest, StartNumbersFollowTheLevelAndStayForAnIdOutsideOneToEight) {
  LevelDurum& d = openLevels();
  for (int32_t id = 1; id <= 8; ++id) {
    d.ButtonTikla(id);
    EXPECT_EQ(d.KolayBaslaDeger, 30 * id - 29) << id;
    EXPECT_EQ(d.OrtaBaslaDeger, 30 * id - 19) << id;
    EXPECT_EQ(d.ZorBaslaDeger, 30 * id - 9) << id;
  }
  for (int32_t id : {0, 9, -3}) {
    d.ButtonTikla(id);
    EXPECT_EQ(d.KolayBaslaDeger, 211) << id;
    EXPECT_EQ(d.ZorBaslaDeger, 231) << id;
  }
}

TEST_F(LevelScreenTest, ADifficultyButtonStoresItsChoiceAndStartsTheClassicGame) {
  openLevels();
  press("LevelButans#0");
  press("ZorlukButonList#1");
  EXPECT_EQ(pref(keys::Zorluk), 2);
  EXPECT_EQ(progress::ZorlukButtonDeger::SoruBaslangicDeger, 11);
  EXPECT_EQ(g.rt().activeScene(), "Classic");
}

// A finished classic game, after level 1 (index 0) was clicked and a difficulty chosen.
struct GameResultTest : LevelScreenTest {
  // Level 0 has bests 4, 3, 3: the pass opens level 1 in memory, not in the file.
  void SetUp() override {
    g.seedLevels(withBests({{0, Level(0, 4, 3, 3, false)}}));
    before = g.fileText();
    openLevels().ButtonTikla(1);
  }
  void finish(int32_t zorluk, int32_t score) {
    g.rt().prefs().setInt(keys::Zorluk, zorluk);
    g.rt().loadScene("Classic");
    g.t->logLines();
    tetikle().DahaOncedenBuyukmu(score, shown);
  }
  std::string before;
  progress_test::ShownScores shown;
};

TEST_F(GameResultTest, AScoreThatDoesNotBeatTheBestLeavesTheFileByteForByte) {
  for (int32_t score : {4, 2}) {
    finish(1, score);
    EXPECT_EQ(g.fileText(), before);
    EXPECT_EQ(tetikle().BestSkor, 4);
    EXPECT_TRUE(g.t->logLines().empty());
  }
  EXPECT_EQ(shown.shown, (std::vector<int32_t>{4, 2}));
}

TEST_F(GameResultTest, AHigherScoreRewritesTheWholeFileWithTheLevelsThePassOpened) {
  struct Case {
    int32_t zorluk;
    const char* level0;
  };
  const Case cases[] = {
      {1, R"({"LevelID":0,"DogruKolay":8,"DogruOrta":3,"DogruZor":3,"KapaliDurum":false})"},
      {2, R"({"LevelID":0,"DogruKolay":4,"DogruOrta":8,"DogruZor":3,"KapaliDurum":false})"},
      {3, R"({"LevelID":0,"DogruKolay":4,"DogruOrta":3,"DogruZor":8,"KapaliDurum":false})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zorluk);
    g.seedLevels(withBests({{0, Level(0, 4, 3, 3, false)}}));
    shown.shown.clear();
    g.rt().loadScene("Levels");
    g.rt().find<LevelDurum>()->ButtonTikla(1);
    finish(c.zorluk, 8);
    std::string expected =
        std::string("[") + c.level0 + R"(,{"LevelID":1,"DogruKolay":0,"DogruOrta":0,"DogruZor":0,"KapaliDurum":false})";
    for (int i = 2; i < 8; ++i)
      expected +=
          R"(,{"LevelID":)" + std::to_string(i) + R"(,"DogruKolay":0,"DogruOrta":0,"DogruZor":0,"KapaliDurum":true})";
    expected += "]";
    EXPECT_EQ(g.fileText(), expected);
    EXPECT_EQ(g.t->logLines(), (std::vector<std::string>{"Veri Yazildi", "8"}));
    EXPECT_EQ(shown.shown, std::vector<int32_t>{8});
  }
}

TEST_F(GameResultTest, ADifficultyOutsideOneToThreeKeepsTheLastBestAndSavesNoField) {
  finish(1, 3);  // easy: the best looked up is 4
  ASSERT_EQ(tetikle().BestSkor, 4);
  // No best for difficulty 0: the one looked up last stands. 4 is not beaten by 4 ...
  finish(0, 4);
  EXPECT_EQ(tetikle().BestSkor, 4);
  EXPECT_EQ(g.fileText(), before);
  // ... but 5 beats it: the file is rewritten from the list, with no best changed.
  finish(0, 5);
  EXPECT_EQ(g.t->logLines(), (std::vector<std::string>{"Veri Yazildi", "5"}));
  auto saved = progress::levelsFromJson(nlohmann::ordered_json::parse(g.fileText()));
  ASSERT_TRUE(saved);
  auto expected = withBests({{0, Level(0, 4, 3, 3, false)}});
  expected[1].KapaliDurum = false;  // opened by the pass since the screen was loaded
  EXPECT_EQ(*saved, expected);
  EXPECT_EQ(shown.shown, (std::vector<int32_t>{3, 4, 5}));
}

TEST_F(GameResultTest, TheNextVisitOfTheScreenShowsTheSavedBest) {
  finish(3, 9);
  openLevels();
  EXPECT_EQ(progressLabel(0), "(16/30)");
  EXPECT_TRUE(shownOpen(1));
}

// The data folder deleted while the game runs: the next visit of the level screen shows what
// the game holds (read at the first visit, or saved since), makes the folder again and writes
// the file back, instead of starting over from the built-in table.
TEST_F(GameResultTest, TheDataFolderDeletedWhileTheGameRunsKeepsTheResultsAndWritesThemBack) {
  struct Case {
    const char* what;
    int32_t score;  // 0: no game, only the first visit's reading
    const char* label;
  };
  const Case cases[] = {{"read at the first visit", 0, "(10/30)"}, {"a best saved since", 9, "(16/30)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g.seedLevels(withBests({{0, Level(0, 4, 3, 3, false)}}));
    openLevels().ButtonTikla(1);
    if (c.score) finish(2, c.score);
    g.rt().files().flush();
    const std::string held = g.fileText();
    g.rt().loadScene("Menu");
    std::filesystem::remove_all(g.t->dataDir());
    g.t->logLines();

    openLevels();
    EXPECT_EQ(progressLabel(0), c.label);
    EXPECT_TRUE(shownOpen(1));
    g.rt().files().flush();
    EXPECT_EQ(g.fileText(), held);
    EXPECT_EQ(g.t->logLines(),
              std::vector<std::string>{"Leveller.json is missing: written again from the results the game holds"});
  }
}

TEST(SoruluGunclleTekrar, WritesBackTheListAsReadOnOpeningWithItsKeyOrder) {
  // A built-in table with its own key order, whose first level opens the second.
  progress_test::LevelTableAssets assets(
      R"([{"KapaliDurum":false,"DogruZor":4,"DogruOrta":3,"DogruKolay":3,"LevelID":0},)"
      R"({"KapaliDurum":true,"DogruZor":0,"DogruOrta":0,"DogruKolay":0,"LevelID":1}])");
  GameRuntime g(assets.path());
  g.rt().loadScene("Levels");
  g.t->frames(1);
  const std::string read = g.fileText();
  LevelDurum& d = *g.rt().find<LevelDurum>();
  ASSERT_FALSE((*d.Orjinaldatabase)[1].KapaliDurum);  // opened by the pass, in memory only

  ASSERT_TRUE(engine::writeFileDurably(g.levelFile(), "[]"));
  d.SoruluGunclleTekrar();
  EXPECT_EQ(g.fileText(), read);
  EXPECT_EQ(read, R"([{"KapaliDurum":false,"DogruZor":4,"DogruOrta":3,"DogruKolay":3,"LevelID":0},)"
                  R"({"KapaliDurum":true,"DogruZor":0,"DogruOrta":0,"DogruKolay":0,"LevelID":1}])");
}

TEST(GameResultWithoutALevelClick, ComparesAndSavesNothingAndStillShowsTheScore) {
  GameRuntime g;
  g.seedLevels(withBests({{0, Level(0, 4, 3, 3, false)}}));
  const std::string before = g.fileText();
  // From an earlier run: a level and a difficulty are stored, but no level was clicked now.
  g.rt().prefs().setInt(keys::LevelIDm, 0);
  g.rt().prefs().setInt(keys::Zorluk, 1);
  g.rt().loadScene("Classic");
  auto& tetikle = *g.rt().find<Tetikle>();
  progress_test::ShownScores shown;
  tetikle.DahaOncedenBuyukmu(10, shown);
  tetikle.OyunLevelKaydet(10);
  EXPECT_EQ(shown.shown, std::vector<int32_t>{10});
  EXPECT_EQ(g.fileText(), before);
  EXPECT_TRUE(tetikle.Orjinaldatabase->empty());
}

TEST_F(LevelScreenTest, ALockedLevelSaysWhatOpensItInEveryLanguage) {
  struct Case {
    int language;
    int level;  // index of the locked level
    const char* says;
  } cases[] = {
      {0, 1, "10 correct answers in level 1"},
      {0, 7, "10 correct answers in level 7"},
      {1, 1, "10 respuestas correctas en el nivel 1"},
      {2, 2, "10 bonnes réponses au niveau 2"},
      {3, 3, "3. seviyede 10 doğru cevap"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    g.rt().prefs().setInt(keys::DilDeger, c.language);
    openLevels();
    ASSERT_FALSE(shownOpen(c.level));
    const std::string name = "LevelKilitIpucu#" + std::to_string(c.level);
    EXPECT_TRUE(g.obj(name).shown());
    EXPECT_EQ(text(name), c.says);
  }
  g.rt().prefs().setInt(keys::DilDeger, 0);
  openLevels();
  EXPECT_FALSE(g.obj("LevelKilitIpucu#0").shown()) << "an open level needs no hint";
}

}  // namespace
