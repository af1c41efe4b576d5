// The lobby against servers that misbehave, through the real web client: one that accepts
// connections and never answers, and one that answers 10 MB of garbage. Neither holds up a
// frame, and the duel goes on with an empty player list and a made-up opponent.
#include <gtest/gtest.h>

#include <string>

#include "engine/platforms/desktop/web_curl.h"
#include "tests/duel/trivia_fixture.h"
#include "tests/support/hostile_server.h"

namespace {

using testing_support::HostileServer;

testing_support::TestRuntimeOptions realWeb() {
  testing_support::TestRuntimeOptions o;
  o.web = engine::makeCurlWebClient();
  return o;
}

// The game with the real web client, pointed at the bad server from the first scene on.
struct SilentServerTest : ::testing::Test {
  HostileServer server{{HostileServer::Kind::Silent}};
};
// 10 MB of bytes full of ";", with their length announced.
struct GarbageServerTest : ::testing::Test {
  HostileServer server{{HostileServer::Kind::Flood, 10u * 1024 * 1024, /*announce=*/true}};
};
struct Game : duel_test::TriviaFixture {
  explicit Game(const HostileServer& s) : TriviaFixture(realWeb(), s.base()) {}
  void TestBody() override {}
};

TEST_F(SilentServerTest, HoldsUpNoFrameAndTheDuelStartsWithAMadeUpOpponent) {
  ASSERT_TRUE(server.up());
  Game g(server);
  g.open();
  g.press("InternetKonturol");
  ASSERT_TRUE(g.mod().RasgeleRakip);
  EXPECT_TRUE(g.mod().RasgeleRakip->KarakterAdi.starts_with("User"));
  // The lobby and the first question run on game time alone while the list is still asked.
  ASSERT_TRUE(g.runUntil([&] { return g.shown("SoruSistemi"); }, 18.0));
  g.t.advance(16.0);
  EXPECT_EQ(g.text("RakipCevapTxt").size(), 1u) << "the first question was revealed";
  EXPECT_GT(g.t->web().inFlight(), 0) << "the list request is still waiting for its answer";
  EXPECT_TRUE(g.mod().KarakterOnlineListem.empty());
}

TEST_F(GarbageServerTest, ForThePlayerListIsCutOffAndLeavesTheListEmpty) {
  ASSERT_TRUE(server.up());
  Game g(server);
  g.open();
  // Wait for the real transfers (the list, the registration and the sign-in) to end.
  ASSERT_TRUE(g.t->web().waitIdle(60.0)) << "a request is still running";
  g.t.frames(1);
  EXPECT_EQ(g.mod().SiteBilgi.size(), 1u) << "the answer was dropped whole";
  EXPECT_TRUE(g.mod().KarakterOnlineListem.empty());
  EXPECT_TRUE(g.mod().OyuncularListe.empty());
  g.press("InternetKonturol");
  ASSERT_TRUE(g.mod().RasgeleRakip);
  EXPECT_TRUE(g.mod().RasgeleRakip->KarakterAdi.starts_with("User"));
  EXPECT_LT(g.mod().RasgeleRakip->KarakterAdi.size(), 9u);
  EXPECT_TRUE(g.runUntil([&] { return g.shown("SoruSistemi"); }, 18.0));
}

}  // namespace
