// The games-services layer against the real game server: quillmere-server on a free loopback
// port with a temporary database, reached through the real web client. Each frame waits
// (bounded) for the requests in flight, so every answer arrives in the frame after its
// request. Shows that sign-in, a new best and the leaderboard work end to end, and that the
// server refuses a report signed by another key, a replayed report and a sign-in under a
// name already bound to another key.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platforms/desktop/web_curl.h"
#include "engine/storage.h"
#include "server_process.h"
#include "services/signing_key.h"
#include "services_fixture.h"
#include "tests/support/test_runtime.h"
#include "wire/messages.h"

using namespace services_test;
using testing_support::TestRuntime;
using testing_support::TestRuntimeOptions;

namespace {

constexpr double kWebWaitSeconds = 10.0;

// A game run on its own data folder, talking to the server at `port`.
struct Player {
  std::unique_ptr<TestRuntime> t;
  engine::Object* sistem = nullptr;

  Player(uint16_t port, const std::string& name) {
    TestRuntimeOptions o;
    o.web = engine::makeCurlWebClient();
    t = std::make_unique<TestRuntime>(std::move(o));
    (*t)->setWebWait(kWebWaitSeconds);
    useSettings(t->rt(), "127.0.0.1:" + std::to_string(port), name);
    sistem = &buildSistem(t->rt());  // the start step sends the sign-in
    t->frames(1);
  }
  engine::Runtime& rt() { return t->rt(); }
  services::Basit& b() { return basit(*sistem); }
  std::vector<std::string> lines() { return gameLines(t->logLines()); }

  // Sends one request through the game's own web client; its answer, or none when it did
  // not come within one frame.
  std::optional<engine::WebResponse> send(engine::WebRequest request) {
    auto answer = std::make_shared<std::optional<engine::WebResponse>>();
    rt().web().send(std::move(request), [answer](engine::WebResponse r) { *answer = std::move(r); });
    t->frames(1);
    return *answer;
  }
};

class RealServer : public ::testing::Test {
 protected:
  void SetUp() override {
    services::Basit::KullaniciAdi.clear();
    server_ = std::make_unique<quillmere::test::ServerProcess>(
        dir_.path() / "server.db", quillmere::test::shipped_public_dir(), dir_.path() / "server.log");
    ASSERT_TRUE(server_->running()) << server_->log();
  }
  uint16_t port() const { return server_->port(); }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port()) + path; }

  quillmere::test::TempDir dir_;
  std::unique_ptr<quillmere::test::ServerProcess> server_;
};

TEST_F(RealServer, SignInReportANewBestAndReadItBackOnTheLeaderboard) {
  Player alice(port(), "alice");
  EXPECT_EQ(alice.lines(), std::vector<std::string>{"Login Sucess"}) << server_->log();
  EXPECT_EQ(services::Basit::KullaniciAdi, "alice");

  alice.b().OnAddScoreToLeaderBorad(250);
  alice.t->frames(1);
  EXPECT_EQ(alice.lines(), std::vector<std::string>{"Update Score Success"}) << server_->log();

  alice.b().OnShowLeaderBoard();
  alice.t->frames(1);
  EXPECT_TRUE(shown(alice.rt(), "LeaderboardOverlay"));
  EXPECT_EQ(textOf(alice.rt(), "LeaderboardStatus"), "");
  EXPECT_EQ(textOf(alice.rt(), "LeaderboardRows#0"), "1. alice  250");
  EXPECT_EQ(textOf(alice.rt(), "LeaderboardRows#1"), "");
  EXPECT_EQ(textOf(alice.rt(), "LeaderboardOwn"), "Your rank: 1 (250)");

  // A lower total later (the wallet only reports new bests, but the server keeps the best).
  alice.b().OnAddScoreToLeaderBorad(120);
  alice.t->frames(1);
  EXPECT_EQ(alice.lines(), std::vector<std::string>{"Update Score Success"});
  alice.b().OnShowLeaderBoard();
  alice.t->frames(1);
  EXPECT_EQ(textOf(alice.rt(), "LeaderboardRows#0"), "1. alice  250");
}

TEST_F(RealServer, RefusesAnotherKeysReportAReplayAndASecondKeyForTheSameName) {
  Player alice(port(), "alice");
  ASSERT_EQ(alice.lines(), std::vector<std::string>{"Login Sucess"}) << server_->log();
  alice.t->takeRequests();
  alice.b().OnAddScoreToLeaderBorad(300);
  alice.t->frames(1);
  ASSERT_EQ(alice.lines(), std::vector<std::string>{"Update Score Success"}) << server_->log();
  auto reports = requestsTo(alice.t->takeRequests(), "/games/score");
  ASSERT_EQ(reports.size(), 1u);
  const engine::WebRequest accepted = reports[0];

  // The same report again, byte for byte.
  auto replay = alice.send(accepted);
  ASSERT_TRUE(replay && replay->connected);
  EXPECT_EQ(replay->status, 403) << replay->body;

  // A report for alice with a fresh counter, signed by a key that is not hers.
  testing_support::TempDir otherDir;
  std::string error;
  auto other = services::SigningKey::loadOrCreate(otherDir.path() / "games-key", error);
  ASSERT_TRUE(other) << error;
  const std::string counter = "1000000";
  auto forged = alice.send(engine::WebRequest::post(
      url("/games/score"), {{"board", kBoard},
                            {"name", "alice"},
                            {"score", "999999"},
                            {"counter", counter},
                            {"sig", other->signHex(wire::scoreMessage(kBoard, "alice", "999999", counter))}}));
  ASSERT_TRUE(forged && forged->connected);
  EXPECT_EQ(forged->status, 403) << forged->body;

  // Another game, with a key of its own, under the name alice.
  Player impostor(port(), "alice");
  EXPECT_EQ(impostor.lines(), std::vector<std::string>{"Login failed"}) << server_->log();
  EXPECT_FALSE(layer(*impostor.sistem).isAuthenticated());
  EXPECT_EQ(services::Basit::KullaniciAdi.rfind("User", 0), 0u);

  // Only alice's own report counts.
  alice.b().OnShowLeaderBoard();
  alice.t->frames(1);
  EXPECT_EQ(textOf(alice.rt(), "LeaderboardRows#0"), "1. alice  300");
  EXPECT_EQ(textOf(alice.rt(), "LeaderboardRows#1"), "");

  // And alice, signed in as before, still reports.
  alice.b().OnAddScoreToLeaderBorad(301);
  alice.t->frames(1);
  EXPECT_EQ(alice.lines(), std::vector<std::string>{"Update Score Success"});
}

TEST_F(RealServer, AGameThatStartsAgainKeepsItsNameAndItsCount) {
  auto first = std::make_unique<Player>(port(), "carol");
  ASSERT_EQ(first->lines(), std::vector<std::string>{"Login Sucess"}) << server_->log();
  first->b().OnAddScoreToLeaderBorad(10);
  first->t->frames(1);
  ASSERT_EQ(first->lines(), std::vector<std::string>{"Update Score Success"});

  // The same data folder, a new layer: the stored key signs in and the counter goes on, so
  // the server takes the next report.
  first->rt().remove(*first->sistem);
  first->t->frames(1);
  first->sistem = &buildSistem(first->rt(), "Again");
  first->t->frames(1);
  EXPECT_EQ(first->lines(), std::vector<std::string>{"Login Sucess"}) << server_->log();
  first->b().OnAddScoreToLeaderBorad(20);
  first->t->frames(1);
  EXPECT_EQ(first->lines(), std::vector<std::string>{"Update Score Success"}) << server_->log();
}

// A report counter emptied, damaged, lost or older than the last report: the server refuses the
// next report with the last counter it accepted, and the game sends it once more above that,
// so the score is not lost and no later report is refused. A damaged file is set aside.
TEST_F(RealServer, ALostOrDamagedCounterGoesOnAboveTheServersLastAcceptedReport) {
  struct Case {
    const char* what;
    std::optional<std::string> counter;  // what the file holds then; none: removed
    bool setAside;
  };
  const Case cases[] = {
      {"emptied", "", true},
      {"damaged", "x17", true},
      {"lost", std::nullopt, false},
      {"older", "1", false},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Player player(port(), "dora" + std::to_string(i++));
    ASSERT_EQ(player.lines(), std::vector<std::string>{"Login Sucess"}) << server_->log();
    for (int score : {10, 20, 30}) {
      player.b().OnAddScoreToLeaderBorad(score);
      player.t->frames(1);
      ASSERT_EQ(player.lines(), std::vector<std::string>{"Update Score Success"});
    }
    const auto file = player.t->dataDir() / "games-counter";
    ASSERT_EQ(engine::readFile(file), "3");
    if (c.counter) {
      engine::writeFileDurably(file, *c.counter);
    } else {
      std::filesystem::remove(file);
    }

    player.b().OnAddScoreToLeaderBorad(40);
    player.t->frames(4);
    const std::vector<std::string> all = player.t->logLines();
    EXPECT_EQ(gameLines(all), std::vector<std::string>{"Update Score Success"}) << server_->log();
    std::vector<std::string> told;
    for (const auto& line : all)
      if (line.rfind("games: the report counter", 0) == 0) told.push_back(line);
    std::vector<std::string> expected;
    if (c.setAside) {
      expected.push_back(
          "games: the report counter file was damaged; kept as games-counter.bad-1, "
          "counting on from the server's last accepted report");
    }
    expected.push_back("games: the report counter was behind the game server's (3); the score is sent again above it");
    EXPECT_EQ(told, expected);
    EXPECT_EQ(engine::readFile(file), "4");
    EXPECT_EQ(std::filesystem::exists(player.t->dataDir() / "games-counter.bad-1"), c.setAside);
    // The next report goes through at once.
    player.b().OnAddScoreToLeaderBorad(50);
    player.t->frames(1);
    EXPECT_EQ(player.lines(), std::vector<std::string>{"Update Score Success"});
  }
}

}  // namespace
