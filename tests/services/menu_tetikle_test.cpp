// The other-games menu on the first screen, over a fake installed-apps bridge: the scan's
// rhythm, what an installed and a missing game show, and what a press launches or opens.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform.h"
#include "menus_fixture.h"
#include "services/menu_tetikle.h"

using menus_test::Game;

namespace {

using Strings = std::vector<std::string>;

// Installed packages by id; every question is noted with the game time it was asked at.
class FakeApps : public engine::InstalledApps {
 public:
  // Takes the address of the fixture's runtime pointer, not the runtime, because the fake has to
  // be handed over before the runtime exists.
  FakeApps(engine::Runtime** rt, std::set<std::string> installed, bool available = true)
      : rt_(rt), installed_(std::move(installed)), available_(available) {}
  bool available() const override { return available_; }
  std::optional<engine::LaunchIntent> launchIntentFor(const std::string& package) const override {
    // The first game's constructor already loads the screen and asks about its first entry while
    // the pointer is still null; that question is noted at time 0.0.
    asked.emplace_back(package, *rt_ ? (*rt_)->time() : 0.0);
    if (!installed_.count(package)) return std::nullopt;
    // The intent leaves here without extras, so any extras found in started were added by the
    // menu.
    return engine::LaunchIntent{package, "/apps/" + package + ".desktop", {}};
  }
  bool start(const engine::LaunchIntent& intent) override {
    // Noted even when the start is set to fail, so a test can tell a failed launch from one never
    // tried.
    started.push_back(intent);
    return startWorks;
  }

  // Mutable because launchIntentFor is const in the interface but still has to record its
  // questions.
  mutable std::vector<std::pair<std::string, double>> asked;
  std::vector<engine::LaunchIntent> started;
  bool startWorks = true;

 private:
  engine::Runtime** rt_;
  std::set<std::string> installed_;
  bool available_;
};

struct MenuTetikleTest : ::testing::Test {
  engine::Runtime* rt = nullptr;
  FakeApps* apps = nullptr;
  std::unique_ptr<Game> g;

  // May be called repeatedly within a test: each call builds a new game and a new fake, so
  // recordings start empty and earlier uses of apps or rt must not be kept.
  void start(std::set<std::string> installed, bool available = true) {
    testing_support::TestRuntimeOptions o;
    auto fake = std::make_unique<FakeApps>(&rt, std::move(installed), available);
    // The raw pointer is taken before ownership moves into the options.
    apps = fake.get();
    o.apps = std::move(fake);
    g = std::make_unique<Game>(std::move(o));
    rt = &g->t.rt();
  }
  services::MenuTetikle& menu() { return *g->t->find<services::MenuTetikle>(); }
};

TEST_F(MenuTetikleTest, EveryEntryIsCheckedOnceInListOrderEveryTwoTenthsOfASecond) {
  start({});
  // Fifteen entries 0.2 s apart end at 2.8 s, so three seconds cover the whole scan, and the exact
  // count shows that it does not begin again by itself.
  g->t.advance(3.0);
  ASSERT_EQ(apps->asked.size(), 15u);
  const double first = apps->asked[0].second;
  for (size_t i = 0; i < apps->asked.size(); ++i) {
    SCOPED_TRACE(i);
    // Allows one frame at 60 per second, since a check can only happen on a frame; the tiny extra
    // absorbs floating-point rounding.
    EXPECT_NEAR(apps->asked[i].second - first, 0.2 * static_cast<double>(i), 1.0 / 60 + 1e-9);
  }
  EXPECT_EQ(apps->asked[0].first, "org.quorvel.wordweave");
  EXPECT_EQ(apps->asked[14].first, "org.quorvel.dotlink");
  // A second opening of the screen checks them all again.
  g->t->loadScene("Apps");
  g->t.advance(3.0);
  EXPECT_EQ(apps->asked.size(), 30u);
}

TEST_F(MenuTetikleTest, AnInstalledGameShowsPlayInFullColourAndTheOthersKeepTheirDesign) {
  start({"org.quorvel.memorymatch"});
  const engine::Color designed = g->image("Resim#0").color;
  const engine::Color designedBand = g->image("Cerceve#0").color;
  g->t.advance(3.0);
  // The objects count from 0 and the game numbers from 1, so #1 belongs to game 2, the installed
  // one.
  EXPECT_EQ(g->image("Simge#1").sprite, "ui/icon_play");
  EXPECT_EQ(g->image("Resim#1").color, engine::kWhite);
  EXPECT_EQ(g->image("Cerceve#1").color, engine::kWhite);
  EXPECT_EQ(g->image("Simge#0").sprite, "ui/icon_download");
  EXPECT_EQ(g->image("Resim#0").color, designed);
  EXPECT_EQ(g->image("Cerceve#0").color, designedBand);
  // If the design were white too, the colour checks above could not tell a changed picture from an
  // untouched one.
  EXPECT_NE(designed, engine::kWhite);
}

TEST_F(MenuTetikleTest, APressLaunchesAnInstalledGameWithItsExtraOrOpensTheStorePage) {
  struct Case {
    const char* what;
    bool available;
    bool startWorks;
    int32_t number;
    size_t starts;
    // The store pages expected to open; empty only when the launch succeeds.
    Strings opened;
  } cases[] = {
      {"installed", true, true, 2, 1, {}},
      {"installed but it will not start",
       true,
       false,
       2,
       1,
       {"https://play.example.org/store/apps/details?id=org.quorvel.memorymatch"}},
      {"not installed", true, true, 1, 0, {"https://play.example.org/store/apps/details?id=org.quorvel.wordweave"}},
      {"no package manager",
       false,
       true,
       2,
       0,
       {"https://play.example.org/store/apps/details?id=org.quorvel.memorymatch"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    start({"org.quorvel.memorymatch"}, c.available);
    // Has to follow start(), which replaces the fake that apps points to.
    apps->startWorks = c.startWorks;
    menu().URlAc(c.number);
    // Stops the test on a mismatch, because started[0] is read next.
    ASSERT_EQ(apps->started.size(), c.starts);
    if (c.starts) {
      EXPECT_EQ(apps->started[0].package, "org.quorvel.memorymatch");
      EXPECT_EQ(apps->started[0].extras, (std::vector<std::pair<std::string, std::string>>{{"arguments", "deneme"}}));
    }
    EXPECT_EQ(g->t.takeOpened(), c.opened);
    EXPECT_EQ(g->t.takeSounds(), Strings{"Sesler/1"});
  }
}

TEST_F(MenuTetikleTest, ANumberOutsideTheTableUsesThePackageLastWorkedOn) {
  start({});
  menu().URlAc(16);  // the scan has checked game 1 at the screen's start
  EXPECT_EQ(g->t.takeOpened(), Strings{"https://play.example.org/store/apps/details?id=org.quorvel.wordweave"});
  g->t.advance(3.0);  // the scan ends on game 15
  menu().URlAc(16);
  menu().URlAc(0);
  // A valid number also changes the remembered package: after 3, the press with -1 opens
  // numbergrid again, no longer dotlink.
  menu().URlAc(3);
  menu().URlAc(-1);
  EXPECT_EQ(g->t.takeOpened(), (Strings{"https://play.example.org/store/apps/details?id=org.quorvel.dotlink",
                                        "https://play.example.org/store/apps/details?id=org.quorvel.dotlink",
                                        "https://play.example.org/store/apps/details?id=org.quorvel.numbergrid",
                                        "https://play.example.org/store/apps/details?id=org.quorvel.numbergrid"}));
}

TEST_F(MenuTetikleTest, AnEntryWhoseNumberIsNotOneToFifteenIsCheckedWithThePreviousPackage) {
  start({"org.quorvel.wordweave"});
  // The first screen is the game's; its second entry is given a number outside the table.
  apps->asked.clear();
  g->t->loadScene("Apps");  // entry 0 is checked at the start, entry 1 0.2 s later
  // Must happen after the load, which creates a new menu, and before 0.2 s pass, when entry 1 is
  // checked.
  g->t->find<services::MenuTetikle>()->Oyunlarim[1]->PaketAdi = "sixteen";
  g->t.advance(0.5);
  ASSERT_GE(apps->asked.size(), 2u);
  EXPECT_EQ(apps->asked[1].first, "org.quorvel.wordweave");
  // Only wordweave is installed, so entry 1 can show the play icon only by reusing the package of
  // entry 0.
  EXPECT_EQ(g->image("Simge#1").sprite, "ui/icon_play");
}

}  // namespace
