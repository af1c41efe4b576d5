// The whole game through the real web client against a network that fails in each of the ways
// a bad one does: nothing listening, a server that takes the connection and never answers, one
// that drips its answer a byte a second, one that floods 100 MB (with and without announcing
// the length) and one that answers bytes that are not HTTP. Sign-in starts at the first scene,
// the catalogue is asked for in "Mod", the duel lobby asks for its players in "Trivia", and
// every other scene is played meanwhile. No frame waits on the network, every scene is
// reached, a flood is cut off at the answer's size limit, and a game that ends while requests
// still wait stops at once. A second run of each fault signs the player in and serves the
// catalogue properly, so that what only a signed-in player or a promotion asks for meets the
// fault: the leaderboard, a score report and the promoted game's picture. The leaderboard
// shows its failure text once the web client gives up, and the promotion keeps its designed
// picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/platforms/desktop/web_curl.h"
#include "engine/ui.h"
#include "services/basit.h"
#include "tests/game/game_run.h"
#include "tests/support/hostile_server.h"
#include "tests/support/picture_bomb.h"
#include "tests/support/test_runtime.h"

namespace {

using game_test::everyScene;
using game_test::GameRun;
using testing_support::HostileServer;

// A frame that waited on a request would take at least the drip's second, or the connect
// time-out; a frame of this game takes milliseconds. The bound only tells the two apart.
constexpr double kNoWaitSeconds = 0.75;

struct NetworkCase {
  const char* name;
  HostileServer::Options server;
  bool answersEnd;  // the requests end by themselves (refused, cut off or unreadable)
};

class HostileNetwork : public ::testing::TestWithParam<NetworkCase> {};

bool logged(const std::vector<std::string>& log, const std::string& part) {
  return std::any_of(log.begin(), log.end(), [&](const auto& l) { return l.find(part) != std::string::npos; });
}

// The game through the real web client, with `base` as its game server.
std::unique_ptr<GameRun> gameAt(const testing_support::TempDir& data, const std::string& base) {
  auto run =
      std::make_unique<GameRun>(QUILLMERE_ASSETS_DIR, data.path(), /*filePrefs=*/true, engine::makeCurlWebClient());
  run->rt().settings().set("serverBase", base);
  return run;
}

// Leaving the game with requests in flight stops them rather than waiting them out.
void expectEndsAtOnce(std::unique_ptr<GameRun>& run) {
  const auto start = std::chrono::steady_clock::now();
  run.reset();
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0)
      << "ending the game waited for the network";
}

TEST_P(HostileNetwork, TheGameGoesOnAndNoFrameWaits) {
  const NetworkCase c = GetParam();
  HostileServer server(c.server);
  ASSERT_TRUE(server.up());
  testing_support::TempDir data;
  auto run = gameAt(data, server.base());
  run->playEveryScene();
  EXPECT_EQ(run->reached, everyScene());
  EXPECT_LT(run->longestFrame, kNoWaitSeconds) << "a frame waited on the network";
  if (c.server.kind != HostileServer::Kind::Closed) {
    EXPECT_GT(server.connections(), 0) << "the game never called";
    EXPECT_GT(server.requestsFor("/OtherGames.json"), 0) << "the catalogue was never asked for";
  }

  if (c.answersEnd) {
    ASSERT_TRUE(run->rt().web().waitIdle(60.0)) << "a request is still running";
    run->frames(2);
    run->takeLog();
    EXPECT_TRUE(logged(run->log, "Login failed")) << "the failed sign-in was not told";
    EXPECT_LT(run->longestFrame, kNoWaitSeconds);
    // Past the 256 KiB limit the client hangs up; what was sent beyond it sat in socket
    // buffers. Reading all 100 MB would be far past this.
    EXPECT_LT(server.bodyBytesSent(), 32u * 1024 * 1024) << "an answer was read past its limit";
    if (c.server.kind == HostileServer::Kind::Flood) {
      EXPECT_GT(server.bodyBytesSent(), 0u) << "no flood was sent";
    }
    EXPECT_TRUE(logged(run->log, "SistemS: catalogue download failed")) << "the failed catalogue was not told";
  } else {
    EXPECT_GT(run->rt().web().inFlight(), 0) << "the requests were meant to be still waiting";
    expectEndsAtOnce(run);
  }
}

std::string textOf(GameRun& run, const std::string& name) {
  engine::Object* o = run.rt().findByName(name);
  auto* t = o ? o->get<engine::Text>() : nullptr;
  return t ? t->text : "<no text " + name + ">";
}

// Runs frames until the web client is idle and the answers are delivered; the web client's
// own time-out (30 s of wall time) ends every request that would hang.
bool settle(GameRun& run) {
  const bool idle = run.rt().web().waitIdle(90.0);
  run.frames(2);
  run.takeLog();
  return idle;
}

// A game server that signs the player in and serves a catalogue whose promoted game's picture
// is "/img/1.png" on `pictures`.
HostileServer promotingFrom(const HostileServer& pictures) {
  return HostileServer(
      {HostileServer::Kind::Plain, 0, false},
      {{"/games/signin", "ok;sweep;"},
       {"/OtherGames.json",
        R"([{"UygulamaID":1,"UygulamaAdi":"Wordweave","ResimURL":"http://)" + pictures.base() +
            R"(/img/1.png","UygulamaURL":"https://store.test/wordweave","PaketAdi":"org.quorvel.wordweave"}])"}});
}

TEST_P(HostileNetwork, ASignedInPlayersLeaderboardAndThePromotedPictureFailInTime) {
  const NetworkCase c = GetParam();
  HostileServer server(c.server);
  ASSERT_TRUE(server.up());
  // Sign-in and the catalogue are answered properly; the promoted picture is on the bad server.
  HostileServer plain = promotingFrom(server);
  ASSERT_TRUE(plain.up());
  testing_support::TempDir data;
  auto run = gameAt(data, plain.base());
  run->start();
  ASSERT_TRUE(settle(*run));
  ASSERT_TRUE(logged(run->log, "Login Sucess")) << "the player was not signed in";

  run->rt().loadScene("Mod");
  ASSERT_TRUE(settle(*run)) << "the catalogue was not answered";
  ASSERT_TRUE(run->rt().findByName("SistemObjes")->shown()) << "the catalogue's game was not promoted";

  // From here on the game server is the bad one; the picture is on its way meanwhile.
  run->rt().settings().set("serverBase", server.base());
  auto* basit = run->rt().findByTag("DonTLoad")->get<services::Basit>();
  ASSERT_NE(basit, nullptr);
  basit->OnShowLeaderBoard();
  EXPECT_EQ(textOf(*run, "LeaderboardStatus"), "Loading…");
  basit->OnAddScoreToLeaderBorad(100000);
  run->advance(1.0);
  EXPECT_LT(run->longestFrame, kNoWaitSeconds) << "a frame waited on the network";

  ASSERT_TRUE(settle(*run)) << "a request is still running past the web client's time-out";
  EXPECT_LT(run->longestFrame, kNoWaitSeconds);
  EXPECT_TRUE(run->rt().findByName("LeaderboardOverlay")->shown());
  EXPECT_EQ(textOf(*run, "LeaderboardStatus"), "The game server cannot be reached.");
  EXPECT_EQ(textOf(*run, "LeaderboardRows#0"), "");
  EXPECT_TRUE(logged(run->log, "Update Score Fail")) << "the failed score report was not told";
  // The promotion stays, with its designed picture.
  EXPECT_TRUE(run->rt().findByName("SistemObjes")->shown());
  EXPECT_FALSE(run->rt().findByName("UygulamaResim")->get<engine::Image>()->hasDownloaded());
  if (c.server.kind != HostileServer::Kind::Closed) {
    EXPECT_EQ(server.requestsFor("/img/1.png"), 1) << "the promoted picture was not asked for once";
    EXPECT_EQ(server.requestsFor("/games/leaderboard"), 1) << "the leaderboard was not asked for once";
    EXPECT_EQ(server.requestsFor("/games/score"), 1) << "the score was not reported once";
  }
  EXPECT_LT(server.bodyBytesSent(), 32u * 1024 * 1024) << "an answer was read past its limit";

  // The rest of the game goes on against the bad server, and ends at once.
  run->rt().input().queueKey(engine::Key::Back);
  run->frames(2);
  EXPECT_FALSE(run->rt().findByName("LeaderboardOverlay")->shown()) << "the back key did not close the leaderboard";
  run->playScenes();
  EXPECT_EQ(run->reached, everyScene());
  EXPECT_LT(run->longestFrame, kNoWaitSeconds) << "a frame waited on the network";
  expectEndsAtOnce(run);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, HostileNetwork,
    ::testing::Values(NetworkCase{"NothingListening", {HostileServer::Kind::Closed}, true},
                      NetworkCase{"NeverAnswers", {HostileServer::Kind::Silent}, false},
                      NetworkCase{"DripsAByteASecond", {HostileServer::Kind::Drip}, false},
                      NetworkCase{"Floods100MB", {HostileServer::Kind::Flood, 100u * 1024 * 1024, false}, true},
                      NetworkCase{"Floods100MBAnnounced", {HostileServer::Kind::Flood, 100u * 1024 * 1024, true}, true},
                      NetworkCase{"AnswersGarbage", {HostileServer::Kind::Garbage}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Answers that are well-formed HTTP but hostile in what they hold: a catalogue nested 32,000
// levels deep within its size limit (every later copy or dump of such a tree recurses once per
// level), and a promoted picture of 16384 x 16384 pixels in a few kilobytes (a gigabyte once
// decoded). Both are refused with a log line; every scene is played, no frame waits, and the
// cache is not written from the nested catalogue.
TEST(HostileAnswers, ANestedCatalogueAndAPictureBombAreRefusedAndTheGameGoesOn) {
  const std::string nested = std::string(32000, '[') + std::string(32000, ']');
  HostileServer nestedServer({HostileServer::Kind::Plain, 0, false},
                             {{"/games/signin", "ok;sweep;"}, {"/OtherGames.json", nested}});
  ASSERT_TRUE(nestedServer.up());
  {
    testing_support::TempDir data;
    auto run = gameAt(data, nestedServer.base());
    run->playEveryScene();
    ASSERT_TRUE(settle(*run));
    EXPECT_EQ(run->reached, everyScene());
    EXPECT_LT(run->longestFrame, kNoWaitSeconds);
    EXPECT_GT(nestedServer.requestsFor("/OtherGames.json"), 0);
    EXPECT_TRUE(logged(run->log, "SistemS: catalogue not used: the catalogue nests deeper than 3 levels"));
    EXPECT_FALSE(std::filesystem::exists(data.path() / "OtherGames.json")) << "the nested catalogue was kept";
    expectEndsAtOnce(run);
  }

  HostileServer pictures({HostileServer::Kind::Plain, 0, false},
                         {{"/img/1.png", testing_support::greyPng(16384, 16384, 64)}});
  ASSERT_TRUE(pictures.up());
  HostileServer game = promotingFrom(pictures);
  ASSERT_TRUE(game.up());
  testing_support::TempDir data;
  auto run = gameAt(data, game.base());
  run->start();
  ASSERT_TRUE(settle(*run));
  run->rt().loadScene("Mod");
  ASSERT_TRUE(settle(*run)) << "the catalogue was not answered";
  ASSERT_TRUE(settle(*run)) << "the picture was not answered";
  ASSERT_TRUE(run->rt().findByName("SistemObjes")->shown()) << "the catalogue's game was not promoted";
  EXPECT_EQ(pictures.requestsFor("/img/1.png"), 1);
  EXPECT_TRUE(logged(run->log, "SistemS: the picture is 16384 x 16384 pixels, more than 4096 on a side"));
  EXPECT_FALSE(run->rt().findByName("UygulamaResim")->get<engine::Image>()->hasDownloaded());
  run->playScenes();
  EXPECT_EQ(run->reached, everyScene());
  EXPECT_LT(run->longestFrame, kNoWaitSeconds);
  expectEndsAtOnce(run);
}

}  // namespace
