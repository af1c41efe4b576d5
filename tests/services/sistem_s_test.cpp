// The mode choice's catalogue component SistemS with canned catalogues: the cache keeps the
// first catalogue ever downloaded, bad entries are skipped with a log line, the downloaded
// picture replaces the designed one only when it is a picture, a screen left before the answer
// takes no step, and each use of the rating button adds 100 gold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets.h"
#include "keys/keys.h"
#include "menus_fixture.h"
#include "progress/altin_veri.h"
#include "services/sistem_s.h"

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
  g.t.fakeWeb()->answer(kCatalogueUrl, R"([{"UygulamaID":"1"},)" + entry(1, "good") +
                                           R"(,{"UygulamaID":1,"UygulamaAdi":"x","ResimURL":"http://a/1","UygulamaURL":"file:///etc","PaketAdi":""}])");
  g.t.fakeWeb()->answer("http://game.test:8380/img/1.png", kPng);
  loadMod();
  EXPECT_EQ(g.t.logLines(), (Strings{"SistemS: catalogue entry 0 skipped: \"UygulamaID\" is missing or not an integer",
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
      {"a page instead", "<html>not here</html>", 200, false,
       {"SistemS: the download is not a PNG or JPEG picture; the designed one stays"}},
      // The canned answer has no error text of its own; the real client's would be "HTTP 500".
      {"an HTTP error", "", 500, false, {"status 500"}},
      {"larger than the limit", kPng + std::string(services::kPictureMaxBytes, 'x'), 200, false,
       {"the answer is longer than the request's limit"}},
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

}  // namespace
