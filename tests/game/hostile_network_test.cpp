// The whole game through the real web client against a network that fails in each of the ways
// a bad one does: nothing listening, a server that takes the connection and never answers, one
// that drips its answer a byte a second, one that floods 100 MB (with and without announcing
// the length) and one that answers bytes that are not HTTP. Sign-in starts at the first scene,
// the duel lobby asks for its players in "Trivia", and every other scene is played meanwhile.
// No frame waits on the network, every scene is reached, a flood is cut off at the answer's
// size limit, and a game that ends while requests still wait stops at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "engine/desktop/web_curl.h"
#include "tests/game/game_run.h"
#include "tests/support/hostile_server.h"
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

TEST_P(HostileNetwork, TheGameGoesOnAndNoFrameWaits) {
  const NetworkCase c = GetParam();
  HostileServer server(c.server);
  ASSERT_TRUE(server.up());
  testing_support::TempDir data;
  auto run = std::make_unique<GameRun>(QUILLMERE_ASSETS_DIR, data.path(), /*filePrefs=*/true,
                                       engine::makeCurlWebClient());
  run->rt().settings().set("serverBase", server.base());
  run->playEveryScene();
  EXPECT_EQ(run->reached, everyScene());
  EXPECT_LT(run->longestFrame, kNoWaitSeconds) << "a frame waited on the network";
  if (c.server.kind != HostileServer::Kind::Closed) EXPECT_GT(server.connections(), 0) << "the game never called";

  if (c.answersEnd) {
    ASSERT_TRUE(run->rt().web().waitIdle(60.0)) << "a request is still running";
    run->frames(2);
    run->takeLog();
    EXPECT_TRUE(logged(run->log, "Login failed")) << "the failed sign-in was not told";
    EXPECT_LT(run->longestFrame, kNoWaitSeconds);
    // Past the 256 KiB limit the client hangs up; what was sent beyond it sat in socket
    // buffers. Reading all 100 MB would be far past this.
    EXPECT_LT(server.bodyBytesSent(), 32u * 1024 * 1024) << "an answer was read past its limit";
    if (c.server.kind == HostileServer::Kind::Flood) EXPECT_GT(server.bodyBytesSent(), 0u) << "no flood was sent";
  } else {
    EXPECT_GT(run->rt().web().inFlight(), 0) << "the requests were meant to be still waiting";
    // Leaving the game with requests in flight stops them rather than waiting them out.
    const auto start = std::chrono::steady_clock::now();
    run.reset();
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0)
        << "ending the game waited for the network";
  }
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

}  // namespace
