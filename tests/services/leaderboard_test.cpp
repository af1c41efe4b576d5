// The leaderboard overlay that the games-services layer draws on the persistent object: what
// it shows for each kind of server answer, and that it says so when there is nothing to show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services_fixture.h"
#include "tests/support/test_runtime.h"

using namespace services_test;
using testing_support::TestRuntime;

namespace {

// Fake answers are registered under this whole address, so its board and name must match the
// leaderboardId that useSettings stores and the name alice that SignedIn passes. A change to one
// of them needs the same change here.
constexpr const char* kBoardUrl = "http://game.test:8380/games/leaderboard?board=QMLBgoldBest000001&name=alice";

// 32 three-byte letters (U+540D): the longest name the server takes, 96 bytes.
const std::string kLongName = [] {
  std::string n;
  for (int i = 0; i < 32; ++i) n += "\xE5\x90\x8D";
  return n;
}();

// Reads every row, used or not. A row object that is missing comes back from textOf as a "<no
// object …>" text, so it fails the comparison instead of crashing the test.
std::vector<std::string> rows(engine::Runtime& rt) {
  std::vector<std::string> out;
  for (int i = 0; i < services::GamesServices::kRows; ++i)
    out.push_back(textOf(rt, "LeaderboardRows#" + std::to_string(i)));
  return out;
}

// Pads the expected rows with empty strings up to kRows, so a comparison also demands that the
// unused rows are blank. With {"1. bob  9"}, the first row must hold bob and the others nothing.
std::vector<std::string> rowsThen(std::vector<std::string> first) {
  first.resize(services::GamesServices::kRows);
  return first;
}

// A player signed in as alice, the overlay not shown yet.
struct SignedIn {
  TestRuntime t;
  engine::Object* sistem = nullptr;
  // The settings and the sign-in answer have to be in place before buildSistem, because the start
  // step it runs already sends the sign-in. The one frame after it delivers the answer.
  SignedIn() {
    useSettings(t.rt(), "game.test:8380", "alice");
    t.fakeWeb()->answer(kSignIn, "ok;alice;");
    sistem = &buildSistem(t.rt());
    t.frames(1);
    EXPECT_TRUE(layer(*sistem).isAuthenticated());
    EXPECT_FALSE(shown(t.rt(), "LeaderboardOverlay"));
  }
  // Counts from the beginning of the run, so a test interested in one showing must compare the
  // counts before and after it.
  size_t boardRequests() { return requestsTo(t.fakeWeb()->sent, "/games/leaderboard").size(); }
};

// GoogleTest builds a new fixture for each TEST_F, so each of these tests begins with its own
// signed-in player and a hidden overlay.
struct LeaderboardTest : ::testing::Test, SignedIn {};

TEST_F(LeaderboardTest, ShowsTheTopEntriesAndTheOwnRankFromTheServersAnswer) {
  struct Case {
    const char* what;
    std::string body;
    long status;
    // Empty when entries are shown; an empty board or a failure puts a sentence here.
    std::string statusLine;
    std::vector<std::string> rows;
    // Empty for the failures, where the own rank is unknown. This differs from a good answer with
    // "own":null, which says that the player has no score yet.
    std::string own;
  } cases[] = {
      {"three entries and own rank",
       R"({"board":"QMLBgoldBest000001","top":[{"rank":1,"name":"bob","score":300},)"
       R"({"rank":2,"name":"alice","score":150},{"rank":3,"name":"eve","score":20}],)"
       R"("own":{"rank":2,"score":150}})",
       200, "", rowsThen({"1. bob  300", "2. alice  150", "3. eve  20"}), "Your rank: 2 (150)"},
      {"not on the board yet", R"({"board":"QMLBgoldBest000001","top":[{"rank":1,"name":"bob","score":9}],"own":null})",
       200, "", rowsThen({"1. bob  9"}), "You have no score here yet."},
      {"empty board", R"({"board":"QMLBgoldBest000001","top":[],"own":null})", 200, "No scores yet.", rowsThen({}),
       "You have no score here yet."},
      {"a control character in a name", "{\"top\":[{\"rank\":1,\"name\":\"b\\u0007ob\",\"score\":5}],\"own\":null}",
       200, "", rowsThen({"1. b?ob  5"}), "You have no score here yet."},
      {"refused", "bad board", 400, "Scores cannot be loaded right now.", rowsThen({}), ""},
      {"not JSON", "<html>", 200, "Scores cannot be loaded right now.", rowsThen({}), ""},
      {"an entry without a score", R"({"top":[{"rank":1,"name":"bob"}],"own":null})", 200,
       "Scores cannot be loaded right now.", rowsThen({}), ""},
      {"a score that is text", R"({"top":[{"rank":1,"name":"bob","score":"9"}],"own":null})", 200,
       "Scores cannot be loaded right now.", rowsThen({}), ""},
      {"a field of its own in an entry", R"({"top":[{"rank":1,"name":"bob","score":9,"x":{"y":1}}],"own":null})", 200,
       "", rowsThen({"1. bob  9"}), "You have no score here yet."},
      {"longer than 16 KiB",
       R"({"top":[{"rank":1,"name":"bob","score":9}],"own":null,"pad":")" + std::string(16 * 1024, ' ') + R"("})", 200,
       "The game server cannot be reached.", rowsThen({}), ""},
      {"an entry nested 4,000 deep",
       R"({"top":[{"rank":1,"name":"bob","score":9,"x":)" + std::string(4000, '[') + std::string(4000, ']') +
           R"(}],"own":null})",
       200, "Scores cannot be loaded right now.", rowsThen({}), ""},
      // The server takes names of 32 letters, however many bytes each: shown whole.
      {"a 32-letter name of three-byte letters",
       R"({"top":[{"rank":1,"name":")" + kLongName + R"(","score":5}],"own":null})", 200, "",
       rowsThen({"1. " + kLongName + "  5"}), "You have no score here yet."},
  };
  // The cases share one overlay, so their order adds a check: the first fills three rows and the
  // second only one, which passes only if rows two and three were cleared in between.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    t.fakeWeb()->answer(kBoardUrl, c.body, c.status);
    basit(*sistem).OnShowLeaderBoard();
    EXPECT_TRUE(shown(t.rt(), "LeaderboardOverlay"));
    // Read before any frame has run. The answer is handed over during a frame, so this is the only
    // moment at which the loading text can be seen.
    EXPECT_EQ(textOf(t.rt(), "LeaderboardStatus"), "Loading…");
    t.frames(1);
    EXPECT_EQ(textOf(t.rt(), "LeaderboardStatus"), c.statusLine);
    EXPECT_EQ(rows(t.rt()), c.rows);
    EXPECT_EQ(textOf(t.rt(), "LeaderboardOwn"), c.own);
    // Closes through the overlay's own button, and leaves it hidden so that the next case proves
    // again that showing it works.
    t.rt().findByName("hideLeaderboard")->get<engine::Button>()->press();
    EXPECT_FALSE(shown(t.rt(), "LeaderboardOverlay"));
  }
}

// Sends twelve entries with scores 100 - i, from 99 down to 88. The last row must then be p10 with
// 90, and ranks 11 and 12 are dropped. Since back() is row kRows - 1, this also ties kRows to ten.
TEST_F(LeaderboardTest, ShowsAtMostTenRows) {
  std::string top;
  for (int i = 1; i <= 12; ++i)
    top += std::string(i > 1 ? "," : "") + R"({"rank":)" + std::to_string(i) + R"(,"name":"p)" + std::to_string(i) +
           R"(","score":)" + std::to_string(100 - i) + "}";
  t.fakeWeb()->answer(kBoardUrl, R"({"top":[)" + top + R"(],"own":null})");
  basit(*sistem).OnShowLeaderBoard();
  t.frames(1);
  auto shownRows = rows(t.rt());
  EXPECT_EQ(shownRows.front(), "1. p1  99");
  EXPECT_EQ(shownRows.back(), "10. p10  90");
}

TEST(Leaderboard, SaysSoWhenSignedOutOfflineOrWithoutAServer) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas cannot capture anything and get the player as an
    // argument.
    void (*arrange)(SignedIn&);
    // Whether showing the overlay may send a board request. The cases with false must be answered
    // from what the layer already knows.
    bool asks;
    std::string statusLine;
  } cases[] = {
      {"signed out", [](SignedIn& f) { basit(*f.sistem).OnLogOut(); }, false, "Not signed in"},
      {"offline", [](SignedIn& f) { f.t->setReachable(false); }, false, "No connection"},
      // Not "Not signed in": the player did nothing wrong, the connection is what is missing.
      {"offline before signing in",
       [](SignedIn& f) {
         // Logging out comes first, so that the LogIn below is a new attempt made without a
         // connection. The overlay must then report the connection, although nobody is signed in.
         basit(*f.sistem).OnLogOut();
         f.t->setReachable(false);
         basit(*f.sistem).LogIn();
         f.t.frames(1);
       },
       false, "No connection"},
      {"the sign-in found no server",
       [](SignedIn& f) {
         // Here the sign-in itself fails, so no board request may follow. In the next case the
         // player stays signed in and only the address changes, so the request does go out and
         // fails.
         basit(*f.sistem).OnLogOut();
         f.t->settings().set("serverBase", "nowhere.test:1");
         basit(*f.sistem).LogIn();
         f.t.frames(1);
       },
       false, "The game server cannot be reached."},
      {"no server answers", [](SignedIn& f) { f.t->settings().set("serverBase", "nowhere.test:1"); }, true,
       "The game server cannot be reached."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new player for each case, because arrange logs out, cuts the connection or changes the
    // server, and none of that may leak into the next case.
    SignedIn f;
    c.arrange(f);
    // Taken after arrange, so only requests caused by the showing itself are counted.
    const size_t before = f.boardRequests();
    basit(*f.sistem).OnShowLeaderBoard();
    f.t.frames(1);
    EXPECT_TRUE(shown(f.t.rt(), "LeaderboardOverlay"));
    EXPECT_EQ(textOf(f.t.rt(), "LeaderboardStatus"), c.statusLine);
    EXPECT_EQ(rows(f.t.rt()), rowsThen({}));
    EXPECT_EQ(f.boardRequests() - before, c.asks ? 1u : 0u);
  }
}

// The status lines and the own rank are rows of the text table: a Turkish player reads them in
// Turkish, and the language chosen after a first showing is the one used at the next.
TEST(Leaderboard, SpeaksTheGameLanguage) {
  SignedIn f;
  auto& dil = *f.sistem->get<shell::OyunDilAyar>();
  dil.YeniDilDegis(3);
  f.t.fakeWeb()->answer(kBoardUrl, R"({"top":[{"rank":1,"name":"bob","score":9}],"own":{"rank":1,"score":9}})");
  basit(*f.sistem).OnShowLeaderBoard();
  EXPECT_EQ(textOf(f.t.rt(), "LeaderboardStatus"), "Yükleniyor…");
  f.t.frames(1);
  EXPECT_EQ(textOf(f.t.rt(), "LeaderboardOwn"), "Sıralaman: 1 (9)");

  f.t.fakeWeb()->answer(kBoardUrl, R"({"top":[],"own":null})");
  // Shown again without closing first: the second answer has to replace both the status and the
  // own rank of the first.
  basit(*f.sistem).OnShowLeaderBoard();
  f.t.frames(1);
  EXPECT_EQ(textOf(f.t.rt(), "LeaderboardStatus"), "Henüz skor yok.");
  EXPECT_EQ(textOf(f.t.rt(), "LeaderboardOwn"), "Burada henüz skorun yok.");

  dil.YeniDilDegis(2);
  basit(*f.sistem).OnLogOut();
  basit(*f.sistem).OnShowLeaderBoard();
  // No frame runs before this check, because the signed-out text must appear at once, without
  // waiting for an answer.
  EXPECT_EQ(textOf(f.t.rt(), "LeaderboardStatus"), "Non connecté");
}

TEST_F(LeaderboardTest, AnAnswerArrivingAfterTheCloseFillsNothing) {
  t.fakeWeb()->answer(kBoardUrl, R"({"top":[{"rank":1,"name":"bob","score":9}],"own":null})");
  basit(*sistem).OnShowLeaderBoard();
  // The request is already on its way when the overlay closes, so its answer arrives in the next
  // frame and must leave the rows blank.
  layer(*sistem).hideLeaderboard();
  t.frames(1);
  EXPECT_FALSE(shown(t.rt(), "LeaderboardOverlay"));
  EXPECT_EQ(rows(t.rt()), rowsThen({}));
}

TEST_F(LeaderboardTest, TheShadeTakesTapsMeantForTheSceneBeneath) {
  int pressedBeneath = 0;
  engine::Object& beneath = t->create("Beneath");
  // Covers the point tapped below, so only the overlay, drawn on the higher layer of the
  // persistent object, can keep the tap from this button.
  beneath.rect = {0, 0, 720, 1280};
  beneath.add<engine::Button>([&] { ++pressedBeneath; });
  t.fakeWeb()->answer(kBoardUrl, R"({"top":[],"own":null})");

  basit(*sistem).OnShowLeaderBoard();
  t->input().queueTap({20, 20});
  t.frames(1);
  EXPECT_EQ(pressedBeneath, 0);
  EXPECT_TRUE(shown(t.rt(), "LeaderboardOverlay"));

  layer(*sistem).hideLeaderboard();
  // The same tap with the overlay gone must reach the button. Without this, the zero above could
  // simply mean that the button was never hit.
  t->input().queueTap({20, 20});
  t.frames(1);
  EXPECT_EQ(pressedBeneath, 1);
}

}  // namespace
