// Games-services: sign-in binds a name to a key, signed score reports with rising
// counters, and the leaderboard read back as JSON.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "fixture.h"
#include "signer.h"

namespace quillmere::test {
namespace {

class GamesServices : public ServerTest {
 protected:
  HttpResponse sign_in(const std::string& name, const Signer& signer) {
    return form("/games/signin", signin_form(name, signer));
  }
  HttpResponse report(const std::string& board, const std::string& name, const std::string& score,
                      const std::string& counter, const Signer& signer) {
    return form("/games/score", score_form(board, name, score, counter, signer));
  }
  nlohmann::json leaderboard(const std::string& board, const std::string& name) {
    const auto answer =
        get(port(), "/games/leaderboard?board=" + board + "&name=" + wire::urlEncode(name));
    EXPECT_TRUE(answer && answer->status == 200);
    EXPECT_EQ(answer ? answer->header("content-type") : "", "application/json; charset=utf-8");
    return nlohmann::json::parse(answer ? answer->body : "null");
  }
};

TEST_F(GamesServices, SignInReportAndReadBack) {
  const Signer ada;
  EXPECT_EQ(sign_in("Ada", ada).body, "ok;Ada;");
  EXPECT_EQ(report("classic", "Ada", "120", "1", ada).body, "ok;");
  EXPECT_EQ(report("classic", "Ada", "90", "2", ada).body, "ok;") << "a lower score is accepted";
  const auto board = leaderboard("classic", "Ada");
  EXPECT_EQ(board, nlohmann::json::parse(R"({"board":"classic",
      "top":[{"rank":1,"name":"Ada","score":120}],"own":{"rank":1,"score":120}})"));
  EXPECT_EQ(leaderboard("survival", "Ada")["own"], nullptr) << "no score on that board";
  EXPECT_EQ(sign_in("Ada", ada).body, "ok;Ada;") << "same key signs in again";
}

TEST_F(GamesServices, ForgedReplayedAndForeignReportsAreRefused) {
  const Signer ada;
  const Signer mallory;
  ASSERT_EQ(sign_in("Ada", ada).status, 200);
  ASSERT_EQ(report("classic", "Ada", "50", "5", ada).status, 200);

  const auto forged = report("classic", "Ada", "999999", "6", mallory);
  EXPECT_EQ(forged.status, 403);
  EXPECT_EQ(forged.body, "refused;bad signature");

  // A refused counter is told the last one accepted, so that a player who lost theirs can go
  // on above it; only a report signed with the name's key learns it.
  const auto replayed = report("classic", "Ada", "50", "5", ada);
  EXPECT_EQ(replayed.status, 403);
  EXPECT_EQ(replayed.body, "refused;counter not above the last accepted report;5");
  const auto behind = report("classic", "Ada", "70", "4", ada);
  EXPECT_EQ(behind.status, 403) << "counter went back";
  EXPECT_EQ(behind.body, "refused;counter not above the last accepted report;5");

  const auto taken = sign_in("Ada", mallory);
  EXPECT_EQ(taken.status, 403);
  EXPECT_EQ(taken.body, "refused;name bound to another key");

  EXPECT_EQ(report("classic", "Nobody", "1", "1", mallory).status, 403) << "not signed in";

  // A signature over other values does not carry over to the values sent.
  const std::string message = "quillmere-score\nclassic\nAda\n10\n7";
  const auto swapped = form("/games/score", {{"board", "classic"}, {"name", "Ada"},
                                             {"score", "99999"}, {"counter", "7"},
                                             {"sig", ada.sign(message)}});
  EXPECT_EQ(swapped.status, 403);

  const std::string key = mallory.key_hex();
  const auto bad_signin = form("/games/signin", {{"name", "Eve"}, {"key", key},
                                                 {"sig", mallory.sign("quillmere-signin\nOther\n" + key)}});
  EXPECT_EQ(bad_signin.status, 403);
  EXPECT_EQ(bad_signin.body, "refused;bad signature");
  EXPECT_EQ(sign_in("Eve", mallory).status, 200) << "the failed sign-in bound nothing";

  EXPECT_EQ(leaderboard("classic", "Ada")["top"],
            nlohmann::json::parse(R"([{"rank":1,"name":"Ada","score":50}])"))
      << "nothing refused was stored";
}

TEST_F(GamesServices, LeaderboardRanksByScoreThenByWhoReachedItFirst) {
  std::vector<Signer> players(12);
  for (int i = 0; i < 12; ++i) {
    ASSERT_EQ(sign_in("P" + std::to_string(i), players[i]).status, 200);
  }
  // P0..P11 score 100, 200, ..., 1200, except that P3 and P7 both score 550, P7 first.
  for (int i : {7, 3, 0, 1, 2, 4, 5, 6, 8, 9, 10, 11}) {
    const int score = (i == 3 || i == 7) ? 550 : (i + 1) * 100;
    ASSERT_EQ(report("classic", "P" + std::to_string(i), std::to_string(score), "1", players[i]).status,
              200);
  }
  const auto board = leaderboard("classic", "P3");
  ASSERT_EQ(board["top"].size(), 10u);
  std::vector<std::string> order;
  for (const auto& entry : board["top"]) order.push_back(entry["name"]);
  EXPECT_EQ(order, (std::vector<std::string>{"P11", "P10", "P9", "P8", "P6", "P5", "P7", "P3",
                                             "P4", "P2"}));
  EXPECT_EQ(board["top"][0]["rank"], 1);
  EXPECT_EQ(board["top"][9]["rank"], 10);
  EXPECT_EQ(board["own"], nlohmann::json::parse(R"({"rank":8,"score":550})"));
  EXPECT_EQ(leaderboard("classic", "P0")["own"], nlohmann::json::parse(R"({"rank":12,"score":100})"))
      << "own rank below the top ten";

  // A higher score moves P3 up, past P7 and P5.
  ASSERT_EQ(report("classic", "P3", "650", "2", players[3]).status, 200);
  EXPECT_EQ(leaderboard("classic", "P3")["own"], nlohmann::json::parse(R"({"rank":6,"score":650})"));
}

TEST_F(GamesServices, MalformedInputIsRefusedWith400AndSignaturesStayOutOfTheLog) {
  const Signer ada;
  const std::string key = ada.key_hex();
  const std::string sig = ada.sign("quillmere-signin\nAda\n" + key);
  std::string upper = key;
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  const std::vector<Fields> signins = {
      {{"name", "Ada"}, {"key", key.substr(2)}, {"sig", sig}},
      {{"name", "Ada"}, {"key", upper}, {"sig", sig}},
      {{"name", "Ada"}, {"key", key}, {"sig", sig + "00"}},
      {{"name", "A;da"}, {"key", key}, {"sig", sig}},
      {{"name", ""}, {"key", key}, {"sig", sig}},
      {{"name", "Ada"}, {"key", key}},
  };
  for (const Fields& fields : signins) EXPECT_EQ(form("/games/signin", fields).status, 400);
  ASSERT_EQ(sign_in("Ada", ada).status, 200);

  const auto scored = [&](const std::string& board, const std::string& score,
                          const std::string& counter) {
    return report(board, "Ada", score, counter, ada).status;
  };
  EXPECT_EQ(scored("best_of", "1", "1"), 400);
  EXPECT_EQ(scored(std::string(33, 'b'), "1", "1"), 400);
  EXPECT_EQ(scored("classic", "-1", "1"), 400);
  EXPECT_EQ(scored("classic", "9223372036854775808", "1"), 400);
  EXPECT_EQ(scored("classic", "1", "0"), 400);
  EXPECT_EQ(scored("classic", "1", "18446744073709551616"), 400);
  EXPECT_EQ(scored("classic", "9223372036854775807", "18446744073709551615"), 200);
  EXPECT_EQ(scored("classic", "1", "18446744073709551615"), 403) << "no counter is above the top";

  EXPECT_EQ(get(port(), "/games/leaderboard?board=bad_board&name=Ada")->status, 400);
  EXPECT_EQ(get(port(), "/games/leaderboard?name=Ada")->status, 400);
  EXPECT_EQ(get(port(), "/games/leaderboard?board=a&board=b")->status, 400);
  EXPECT_EQ(nlohmann::json::parse(get(port(), "/games/leaderboard?board=classic")->body)["own"],
            nullptr);

  stop();
  EXPECT_EQ(server_->log().find(sig.substr(0, 32)), std::string::npos);
  EXPECT_EQ(server_->log().find(key.substr(0, 32)), std::string::npos);
}

}  // namespace
}  // namespace quillmere::test
