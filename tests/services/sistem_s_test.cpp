// The mode choice's catalogue component SistemS with canned catalogues: the cache keeps the
// first catalogue ever downloaded, bad entries are skipped with a log line, the downloaded
// picture replaces the designed one only when it is a picture, a screen left before the answer
// takes no step, and each use of the rating button adds 100 gold. The cache is read back on
// every load; without a connection it drives nothing, and a damaged one is set aside.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/prefs.h"
#include "keys/keys.h"
#include "menus_fixture.h"
#include "progress/altin_veri.h"
#include "services/sistem_s.h"
#include "tests/support/picture_bomb.h"

using menus_test::Game;
using menus_test::kCatalogueUrl;

namespace {

using Strings = std::vector<std::string>;

std::string entry(int id, const std::string& name, const std::string& picture = "http://game.test:8380/img/1.png") {
  return R"({"UygulamaID":)" + std::to_string(id) + R"(,"UygulamaAdi":")" + name + R"(","ResimURL":")" + picture +
         R"(","UygulamaURL":"https://store.test/)" + name + R"(","PaketAdi":"org.quorvel.)" + name + R"("})";
}

const std::string kPng("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);

struct SistemSTest : ::testing::Test {
  Game g;

  void loadMod() {
    g.t->loadScene("Mod");
    g.t.frames(2);  // the catalogue, then the picture
  }
  services::SistemS& sistem() { return *g.t->find<services::SistemS>(); }
  std::string cache() { return engine::readFile(g.t.dataDir() / "OtherGames.json").value_or("<none>"); }
};

TEST_F(SistemSTest, TheFirstCatalogueIsKeptAndNeverOverwritten) {
  g.t.fakeWeb()->answer(kCatalogueUrl, "[" + entry(1, "first") + "]");
  loadMod();
  const std::string first = cache();
  EXPECT_NE(first.find("first"), std::string::npos);

  g.t.fakeWeb()->answer(kCatalogueUrl, "[" + entry(1, "second") + "]");
  loadMod();
  EXPECT_EQ(cache(), first);
  ASSERT_EQ(sistem().database.size(), 1u);
  EXPECT_EQ(sistem().database[0].UygulamaAdi, "second") << "the entries come from the download, not the cache";
}

TEST_F(SistemSTest, BadEntriesAreSkippedWithALogLineAndTheFirstGoodOneIsPromoted) {
  g.t.fakeWeb()->answer(
      kCatalogueUrl,
      R"([{"UygulamaID":"1"},)" + entry(1, "good") +
          R"(,{"UygulamaID":1,"UygulamaAdi":"x","ResimURL":"http://a/1","UygulamaURL":"file:///etc","PaketAdi":""}])");
  g.t.fakeWeb()->answer("http://game.test:8380/img/1.png", kPng);
  loadMod();
  EXPECT_EQ(g.t.logLines(),
            (Strings{"SistemS: catalogue entry 0 skipped: \"UygulamaID\" is missing or not an integer",
                     "SistemS: catalogue entry 2 skipped: \"UygulamaURL\" is not an http or https address"}));
  ASSERT_EQ(sistem().database.size(), 1u);
  EXPECT_TRUE(g.shown("SistemObjes"));
  EXPECT_EQ(g.text("UygulamaAdiTxt"), "good");
}

TEST_F(SistemSTest, TheDownloadedPictureReplacesTheDesignedOneOnlyWhenItIsAPicture) {
  struct Case {
    const char* what;
    std::string body;
    long status;
    bool replaced;
    Strings log;
  } cases[] = {
      {"a PNG", kPng, 200, true, {}},
      {"a page instead",
       "<html>not here</html>",
       200,
       false,
       {"SistemS: the download is not a PNG or JPEG picture; the designed one stays"}},
      // The canned answer has no error text of its own; the real client's would be "HTTP 500".
      {"an HTTP error", "", 500, false, {"status 500"}},
      {"larger than the limit",
       kPng + std::string(services::kPictureMaxBytes, 'x'),
       200,
       false,
       {"the answer is longer than the request's limit"}},
      // A few kilobytes that a decoder would make a gigabyte of.
      {"16384 x 16384 pixels",
       testing_support::greyPng(16384, 16384, 8),
       200,
       false,
       {"SistemS: the picture is 16384 x 16384 pixels, more than 4096 on a side; the designed one stays"}},
      {"4096 x 16 pixels", testing_support::greyPng(4096, 16), 200, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g.t->prefs().setInt(keys::Sefer, 0);
    g.t.fakeWeb()->answer(kCatalogueUrl, "[" + entry(1, "game") + "]");
    g.t.fakeWeb()->answer("http://game.test:8380/img/1.png", c.body, c.status);
    loadMod();
    EXPECT_TRUE(g.shown("SistemObjes"));
    EXPECT_EQ(g.image("UygulamaResim").hasDownloaded(), c.replaced);
    EXPECT_EQ(g.image("UygulamaResim").sprite, "ui/app_icon");
    EXPECT_EQ(g.t.logLines(), c.log);
  }
}

TEST_F(SistemSTest, AScreenLeftBeforeTheAnswerTakesNoStep) {
  g.t.fakeWeb()->answer(kCatalogueUrl, "[" + entry(1, "game") + "]");
  g.t->loadScene("Mod");
  g.t->loadScene("Menu");
  g.t.frames(2);
  EXPECT_EQ(g.pref(keys::Sefer), 0);
  EXPECT_FALSE(engine::readFile(g.t.dataDir() / "OtherGames.json"));
}

TEST_F(SistemSTest, EachUseOfTheRatingButtonAddsAHundredGold) {
  g.t.fakeWeb()->answer(kCatalogueUrl, "[" + entry(1, "game") + "]");
  loadMod();
  auto* wallet = g.t->find<progress::AltinVeri>();
  const int before = wallet->Altin();
  sistem().PuanVerURLAC();
  sistem().PuanVerURLAC();
  EXPECT_EQ(wallet->Altin(), before + 200);
  EXPECT_EQ(g.pref(keys::DahaOnceVar), 1);
  EXPECT_EQ(g.t.takeOpened(), (Strings{"https://play.example.org/store/apps/details?id=org.quorvel.quillmere",
                                       "https://play.example.org/store/apps/details?id=org.quorvel.quillmere"}));
}

TEST_F(SistemSTest, AStepOutsideTheCycleChangesNothing) {
  g.t->prefs().setInt(keys::Sefer, 5);
  g.t->prefs().setInt(keys::Tur, 7);
  g.t.fakeWeb()->answer(kCatalogueUrl, "[" + entry(1, "game") + "]");
  loadMod();
  EXPECT_EQ(g.pref(keys::Sefer), 5);
  EXPECT_FALSE(g.shown("SistemObjes"));
  sistem().OyuVermePanelGoster();
  EXPECT_EQ(g.pref(keys::Tur), 7);
  EXPECT_FALSE(g.shown("OyuverPanel"));
}

// The cache read back as the screen loads: a catalogue is taken into itemData and nothing is
// built from it, so that without a connection nothing is promoted and neither cycle moves;
// anything else is set aside byte for byte with one log line, and a download writes a new one.
TEST_F(SistemSTest, TheCacheIsReadBackAndADamagedOneIsSetAside) {
  const std::string good = "[" + entry(1, "cached") + "]";
  struct Case {
    const char* what;
    std::string cache;
    bool online;
    const char* told;  // what the one log line says; empty: taken, nothing logged
  } cases[] = {
      {"a catalogue, offline", good, false, ""},
      {"a catalogue, online", good, true, ""},
      {"cut short, offline", good.substr(0, good.size() / 2), false, "(the catalogue is not JSON)"},
      {"cut short, online", good.substr(0, 1), true, "(the catalogue is not JSON)"},
      {"empty", "", false, "(the catalogue is not JSON)"},
      {"an object", entry(1, "cached"), false, "(the catalogue is not a JSON array)"},
      {"past the limit", "[" + std::string(services::kCatalogueMaxBytes, ' ') + "]", true,
       "(it is larger than 65536 bytes)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Game game;
    const auto file = game.t.dataDir() / "OtherGames.json";
    ASSERT_TRUE(engine::writeFileDurably(file, c.cache));
    game.t->prefs().setInt(keys::Sefer, 0);
    game.t->setReachable(c.online);
    game.t.fakeWeb()->answer(kCatalogueUrl, "[" + entry(1, "downloaded") + "]");
    game.t.fakeWeb()->answer("http://game.test:8380/img/1.png", kPng);
    game.t.takeRequests();
    game.t->loadScene("Mod");
    game.t.frames(2);
    auto& s = *game.t->find<services::SistemS>();
    const auto log = game.t.logLines();
    const bool refused = *c.told != '\0';
    if (refused) {
      EXPECT_EQ(engine::readFile(game.t.dataDir() / "OtherGames.json.bad-1"), c.cache);
      ASSERT_EQ(log.size(), 1u);
      EXPECT_EQ(log[0], std::string("SistemS: the catalogue cache OtherGames.json is damaged ") + c.told +
                            ": kept as OtherGames.json.bad-1, the next download writes a new one");
    } else {
      EXPECT_EQ(log, Strings{});
      EXPECT_EQ(engine::readFile(file), c.cache) << "a cache that reads is never replaced";
    }
    if (c.online) {
      // The download drives the screen and writes the cache where none was kept.
      ASSERT_EQ(s.database.size(), 1u);
      EXPECT_EQ(s.database[0].UygulamaAdi, "downloaded");
      EXPECT_TRUE(game.shown("SistemObjes"));
      EXPECT_EQ(game.pref(keys::Sefer), 1);
      if (refused) {
        EXPECT_NE(engine::readFile(file).value_or("").find("downloaded"), std::string::npos);
      }
    } else {
      EXPECT_EQ(s.itemData, refused ? nlohmann::json() : nlohmann::json::parse(c.cache));
      EXPECT_TRUE(s.database.empty());
      EXPECT_FALSE(s.Uygulamam);
      EXPECT_FALSE(game.shown("SistemObjes"));
      EXPECT_FALSE(game.shown("OyuverPanel"));
      EXPECT_EQ(game.pref(keys::Sefer), 0);
      EXPECT_EQ(game.pref(keys::Tur), 0);
      EXPECT_EQ(game.t.takeRequests().size(), 0u) << "no download without a connection";
      if (refused) {
        EXPECT_FALSE(engine::readFile(file)) << "nothing is written without a download";
      }
    }
  }
}

// A set-aside copy is never overwritten: a second damaged cache takes the next free name.
TEST_F(SistemSTest, ASecondDamagedCacheIsKeptBesideTheFirst) {
  const auto file = g.t.dataDir() / "OtherGames.json";
  g.t->setReachable(false);
  for (const char* bad : {"first damage", "second damage"}) {
    ASSERT_TRUE(engine::writeFileDurably(file, bad));
    loadMod();
  }
  EXPECT_EQ(engine::readFile(g.t.dataDir() / "OtherGames.json.bad-1"), "first damage");
  EXPECT_EQ(engine::readFile(g.t.dataDir() / "OtherGames.json.bad-2"), "second damage");
}

// A catalogue within the limit can be written back longer (numbers such as 1E2 come back as
// 100.0); such a text would read back as damaged, so it is not cached at all.
TEST_F(SistemSTest, ACatalogueThatWouldNotReadBackIsNotCached) {
  std::string numbers;
  while (numbers.size() < services::kCatalogueMaxBytes - 1024) numbers += "1E2,";
  g.t.fakeWeb()->answer(kCatalogueUrl, "[" + numbers + entry(2, "game") + "]");
  loadMod();
  const auto log = g.t.logLines();
  EXPECT_NE(
      std::find(log.begin(), log.end(),
                "SistemS: the catalogue cache OtherGames.json is not written: its text is larger than 65536 bytes"),
      log.end());
  EXPECT_FALSE(engine::readFile(g.t.dataDir() / "OtherGames.json"));
  ASSERT_EQ(sistem().database.size(), 1u) << "the download itself is still used";
  EXPECT_EQ(sistem().database[0].UygulamaAdi, "game");
}

}  // namespace
