// Games-services: sign-in binds a name to a key, signed score reports with rising
// counters, and the leaderboard read back as JSON.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <nlohmann/json.hpp>

#include "database.h"
#include "fixture.h"
#include "signer.h"
#include "wire/player_name.h"

namespace quillmere::test {
namespace {

// Each helper signs with the signer it is given, whatever name is sent. A test can therefore pair
// a right name with a wrong key and change nothing else in the request.
class GamesServices : public ServerTest {
 protected:
  HttpResponse sign_in(const std::string& name, const Signer& signer) {
    return form("/games/signin", signin_form(name, signer));
  }
  // Score and counter are passed as text so that tests can send values no integer type here could
  // hold, such as 18446744073709551616.
  HttpResponse report(const std::string& board, const std::string& name, const std::string& score,
                      const std::string& counter, const Signer& signer) {
    return form("/games/score", score_form(board, name, score, counter, signer));
  }
  // The name is URL-encoded but the board is not, so callers must pass a board that needs no
  // escaping. The checks are EXPECT because gtest's ASSERT cannot be used in a function that
  // returns a value; a missing answer becomes JSON null, so parsing still works.
  nlohmann::json leaderboard(const std::string& board, const std::string& name) {
    const auto answer = get(port(), "/games/leaderboard?board=" + board + "&name=" + wire::urlEncode(name));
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
  // The board keeps the best score: the accepted 90 leaves 120 in place. JSON values are compared,
  // so spacing and key order in the answer do not matter.
  const auto board = leaderboard("classic", "Ada");
  EXPECT_EQ(board, nlohmann::json::parse(R"({"board":"classic",
      "top":[{"rank":1,"name":"Ada","score":120}],"own":{"rank":1,"score":120}})"));
  EXPECT_EQ(leaderboard("survival", "Ada")["own"], nullptr) << "no score on that board";
  EXPECT_EQ(sign_in("Ada", ada).body, "ok;Ada;") << "same key signs in again";
}

// Ada's accepted score of 50 with counter 5 is the starting state. Each attack then breaks one
// thing, and the last check shows that the board still holds 50.
TEST_F(GamesServices, ForgedReplayedAndForeignReportsAreRefused) {
  const Signer ada;
  const Signer mallory;
  ASSERT_EQ(sign_in("Ada", ada).status, 200);
  ASSERT_EQ(report("classic", "Ada", "50", "5", ada).status, 200);

  // Counter 6 would be acceptable after 5, so the signature made with another key is the one thing
  // wrong here.
  const auto forged = report("classic", "Ada", "999999", "6", mallory);
  EXPECT_EQ(forged.status, 403);
  EXPECT_EQ(forged.body, "refused;bad signature");

  // A refused counter is told the last one accepted, so that a player who lost theirs can go
  // on above it; only a report signed with the name's key learns it.
  const auto replayed = report("classic", "Ada", "50", "5", ada);
  EXPECT_EQ(replayed.status, 403);
  // The third field is the last accepted counter. This report is an exact repeat of the accepted
  // one, which shows that an equal counter is refused and not only a lower one.
  EXPECT_EQ(replayed.body, "refused;counter not above the last accepted report;5");
  const auto behind = report("classic", "Ada", "70", "4", ada);
  EXPECT_EQ(behind.status, 403) << "counter went back";
  EXPECT_EQ(behind.body, "refused;counter not above the last accepted report;5");

  const auto taken = sign_in("Ada", mallory);
  EXPECT_EQ(taken.status, 403);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  // Free names follow the prefix, and their choice is not checked here.
  EXPECT_EQ(taken.body.rfind("refused;name bound to another key;", 0), 0u) << taken.body;

  EXPECT_EQ(report("classic", "Nobody", "1", "1", mallory).status, 403) << "not signed in";

  // A signature over other values does not carry over to the values sent.
  const std::string message = "quillmere-score\nclassic\nAda\n10\n7";
  // Ada's own signature covers score 10, but 99999 is sent with it. The key and counter are right,
  // so the refusal must come from the changed score.
  const auto swapped =
      form("/games/score",
           {{"board", "classic"}, {"name", "Ada"}, {"score", "99999"}, {"counter", "7"}, {"sig", ada.sign(message)}});
  EXPECT_EQ(swapped.status, 403);

  const std::string key = mallory.key_hex();
  // Here the signature is made with the right key over the name "Other" while "Eve" is sent, so a
  // sign-in signature cannot be reused for another name.
  const auto bad_signin =
      form("/games/signin", {{"name", "Eve"}, {"key", key}, {"sig", mallory.sign("quillmere-signin\nOther\n" + key)}});
  EXPECT_EQ(bad_signin.status, 403);
  EXPECT_EQ(bad_signin.body, "refused;bad signature");
  EXPECT_EQ(sign_in("Eve", mallory).status, 200) << "the failed sign-in bound nothing";

  EXPECT_EQ(leaderboard("classic", "Ada")["top"], nlohmann::json::parse(R"([{"rank":1,"name":"Ada","score":50}])"))
      << "nothing refused was stored";
}

TEST_F(GamesServices, LeaderboardRanksByScoreThenByWhoReachedItFirst) {
  // Creates twelve separate signers, one for each player.
  std::vector<Signer> players(12);
  for (int i = 0; i < 12; ++i) {
    ASSERT_EQ(sign_in("Pp" + std::to_string(i), players[i]).status, 200);
  }
  // Pp0..Pp11 score 100, 200, ..., 1200, except that Pp3 and Pp7 both score 550, Pp7 first.
  for (int i : {7, 3, 0, 1, 2, 4, 5, 6, 8, 9, 10, 11}) {
    // With (i + 1) * 100, Pp3 would have 400 and Pp7 800; both get 550 instead. Pp7 reports first
    // in the loop order, so it must rank above Pp3 although its number is higher.
    const int score = (i == 3 || i == 7) ? 550 : (i + 1) * 100;
    // Each player can start with counter 1, because counters are kept per name.
    ASSERT_EQ(report("classic", "Pp" + std::to_string(i), std::to_string(score), "1", players[i]).status, 200);
  }
  const auto board = leaderboard("classic", "Pp3");
  ASSERT_EQ(board["top"].size(), 10u);
  std::vector<std::string> order;
  for (const auto& entry : board["top"]) order.push_back(entry["name"]);
  // In scores this is 1200, 1100, 1000, 900, 700, 600, 550, 550, 500, 300. Pp1 with 200 and Pp0
  // with 100 fall outside the ten.
  EXPECT_EQ(order, (std::vector<std::string>{"Pp11", "Pp10", "Pp9", "Pp8", "Pp6", "Pp5", "Pp7", "Pp3", "Pp4", "Pp2"}));
  EXPECT_EQ(board["top"][0]["rank"], 1);
  EXPECT_EQ(board["top"][9]["rank"], 10);
  // Equal scores do not share a rank: Pp7 is seventh and Pp3 eighth.
  EXPECT_EQ(board["own"], nlohmann::json::parse(R"({"rank":8,"score":550})"));
  EXPECT_EQ(leaderboard("classic", "Pp0")["own"], nlohmann::json::parse(R"({"rank":12,"score":100})"))
      << "own rank below the top ten";

  // A higher score moves Pp3 up, past Pp7 and Pp5.
  ASSERT_EQ(report("classic", "Pp3", "650", "2", players[3]).status, 200);
  // 650 falls between Pp6 with 700 and Pp5 with 600. Five players stay above it, which gives rank
  // 6.
  EXPECT_EQ(leaderboard("classic", "Pp3")["own"], nlohmann::json::parse(R"({"rank":6,"score":650})"));
}

// Bad form gives 400, while a well-formed request that is not entitled to its effect gives 403.
// The test checks this for sign-ins, scores and board queries, then searches the log for the key
// and signature it used.
TEST_F(GamesServices, MalformedInputIsRefusedWith400AndSignaturesStayOutOfTheLog) {
  const Signer ada;
  const std::string key = ada.key_hex();
  // A valid signature for Ada's key, so the rows below fail because of their form. They cover a
  // short key, upper-case hex, a long signature, a semicolon in the name, an empty name and a
  // missing signature.
  const std::string sig = ada.sign("quillmere-signin\nAda\n" + key);
  std::string upper = key;
  // The cast to unsigned char is needed because toupper is undefined for negative values other
  // than EOF.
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

  // Each report is signed correctly by the bound key, so a 400 below comes from the values
  // themselves.
  const auto scored = [&](const std::string& board, const std::string& score, const std::string& counter) {
    return report(board, "Ada", score, counter, ada).status;
  };
  EXPECT_EQ(scored("best_of", "1", "1"), 400);
  // 33 characters is too long for a board name; the check before it shows that an underscore is
  // not allowed either.
  EXPECT_EQ(scored(std::string(33, 'b'), "1", "1"), 400);
  EXPECT_EQ(scored("classic", "-1", "1"), 400);
  // One above the largest signed 64-bit value, so the score must be refused and not wrap to a
  // negative number.
  EXPECT_EQ(scored("classic", "9223372036854775808", "1"), 400);
  EXPECT_EQ(scored("classic", "1", "0"), 400);
  // One above the largest unsigned 64-bit value. Together with the zero before it, this fixes the
  // counter range at 1 to 18446744073709551615.
  EXPECT_EQ(scored("classic", "1", "18446744073709551616"), 400);
  // Both values at the top of their ranges are accepted. This has to come after the other reports,
  // since no later counter can be higher.
  EXPECT_EQ(scored("classic", "9223372036854775807", "18446744073709551615"), 200);
  EXPECT_EQ(scored("classic", "1", "18446744073709551615"), 403) << "no counter is above the top";

  EXPECT_EQ(get(port(), "/games/leaderboard?board=bad_board&name=Ada")->status, 400);
  EXPECT_EQ(get(port(), "/games/leaderboard?name=Ada")->status, 400);
  // A parameter given twice is refused, so the server does not have to pick one of the two values.
  EXPECT_EQ(get(port(), "/games/leaderboard?board=a&board=b")->status, 400);
  // The name is optional: without one the board is still served, with a null own entry.
  EXPECT_EQ(nlohmann::json::parse(get(port(), "/games/leaderboard?board=classic")->body)["own"], nullptr);

  stop();
  // Looking for the first 32 characters also catches a value that was cut short when logged.
  EXPECT_EQ(server_->log().find(sig.substr(0, 32)), std::string::npos);
  EXPECT_EQ(server_->log().find(key.substr(0, 32)), std::string::npos);
}

}  // namespace
}  // namespace quillmere::test

// ---- Player names and account moves

namespace quillmere::test {
namespace {

// The names offered after "refused;name bound to another key;", in order.
std::vector<std::string> offered_names(const std::string& body) {
  // A body with any other beginning gives an empty list, so a caller that asserts on a non-empty
  // list also checks the kind of refusal.
  const std::string head = "refused;name bound to another key;";
  std::vector<std::string> names;
  if (body.rfind(head, 0) != 0) return names;
  std::size_t start = head.size();
  // Each name ends with a semicolon: after the head, "Ada1;Ada2;" gives two names. The search
  // position moves past each semicolon, and anything after the last one is ignored.
  for (std::size_t end; (end = body.find(';', start)) != std::string::npos; start = end + 1) {
    names.push_back(body.substr(start, end - start));
  }
  return names;
}

class PlayerNames : public GamesServices {
 protected:
  // The device key signs the recovery key together with the name, so only the holder of the bound
  // key can choose which recovery key counts for that name.
  HttpResponse set_recovery(const std::string& name, const Signer& device, const Signer& recovery) {
    const std::string rkey = recovery.key_hex();
    return form("/games/recovery",
                {{"name", name}, {"rkey", rkey}, {"sig", device.sign("quillmere-recovery\n" + name + "\n" + rkey)}});
  }
  // The same message is signed twice: by the new device, to prove it holds the key it sends, and
  // by the recovery key, to prove the right to move the name. The old device takes no part, so a
  // move works when that device is lost.
  HttpResponse move(const std::string& name, const Signer& new_device, const Signer& recovery) {
    const std::string key = new_device.key_hex();
    const std::string message = "quillmere-move\n" + name + "\n" + key;
    return form("/games/move",
                {{"name", name}, {"key", key}, {"sig", new_device.sign(message)}, {"rsig", recovery.sign(message)}});
  }
};

TEST_F(PlayerNames, TakenInAnyCaseOrFormIsRefusedWithFreeNamesOffered) {
  struct Case {
    const char* first;
    const char* second;
  };
  // The pairs cover plain case, the Turkish dotted and dotless i, and a letter written composed or
  // with a combining mark. The last name is 16 characters long, so a free variant cannot be made
  // just by adding to the end.
  const Case cases[] = {
      {"Ada", "ADA"},
      {"İzzet", "izzet"},
      {"IŞIK", "ışık"},
      {"Zoë", "Zoe\xCC\x88"},
      {"Long name here16", "LONG NAME HERE16"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.second);
    // New keys for each pair, so the refusal cannot come from a binding made in an earlier round.
    const Signer owner, other;
    ASSERT_EQ(sign_in(c.first, owner).body, std::string("ok;") + c.first + ";");
    const auto taken = sign_in(c.second, other);
    EXPECT_EQ(taken.status, 403);
    const auto offered = offered_names(taken.body);
    ASSERT_FALSE(offered.empty()) << taken.body;
    // At least one and at most three names are offered.
    EXPECT_LE(offered.size(), 3u);
    for (const std::string& name : offered) {
      EXPECT_TRUE(wire::isPlayerName(name)) << name;
      // Signing in with each offer really binds it, so the offers must also be free of each other,
      // and one key may hold several names.
      EXPECT_EQ(sign_in(name, other).body, "ok;" + name + ";") << "an offered name is free";
    }
    EXPECT_EQ(sign_in(c.first, owner).status, 200) << "the owner keeps the name";
  }
}

TEST_F(PlayerNames, NamesAreStoredComposedAndHeldToTheRules) {
  const Signer zoe;
  // The bytes CC 88 are a combining diaeresis after a plain "e"; the answer contains the single
  // composed letter. The next sign-in uses that form and reaches the same account.
  EXPECT_EQ(sign_in("Zoe\xCC\x88", zoe).body, "ok;Zoë;") << "stored and answered composed";
  EXPECT_EQ(sign_in("Zoë", zoe).body, "ok;Zoë;");
  const Signer other;
  // In order: two letters, an apostrophe, a leading space, 17 characters, and two spaces in a row.
  // A sixteen-character name is accepted in the test above, so 16 is the longest.
  for (const char* bad : {"Al", "O'Neil", " Ada", "Seventeen letters", "Ada  Bob"}) {
    EXPECT_EQ(sign_in(bad, other).status, 400) << bad;
  }
  // A name bound before the rules (here one of two letters) keeps signing in with its key.
  const Signer old;
  // The row is written straight into the table because the server itself refuses "Al" as a new
  // name.
  const std::string insert = "INSERT INTO players (name, public_key) VALUES ('Al', '" + old.key_hex() + "')";
  // On PostgreSQL the row goes in beside the running server, and RETURNING makes the insert yield
  // a row. The SQLite file is edited with the server stopped, then the server is started again on
  // it.
  if (Database(database()).postgres()) {
    Database(database()).rows(insert + " RETURNING name");
  } else {
    stop();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(database().c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, insert.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    start();
  }
  EXPECT_EQ(sign_in("Al", old).body, "ok;Al;");
  EXPECT_EQ(sign_in("Al", other).status, 400) << "but no other key may take it";
}

// The order matters: the old key must be bound and must set the recovery key before a move can
// succeed. The report with counter 5 gives the later counter checks something to compare with.
TEST_F(PlayerNames, AMovedAccountReportsFromTheNewKeyAndRefusesTheOld) {
  const Signer old_device, new_device, code;
  ASSERT_EQ(sign_in("Ada", old_device).status, 200);
  ASSERT_EQ(set_recovery("Ada", old_device, code).body, "ok;");
  ASSERT_EQ(report("classic", "Ada", "40", "5", old_device).body, "ok;");

  const auto moved = move("ada", new_device, code);
  EXPECT_EQ(moved.status, 200);
  EXPECT_EQ(moved.body, "ok;Ada;") << "typed in another case, moved under the bound name";

  // Counter 6 would be high enough, so the refusal shows that the old key no longer counts for
  // this name.
  const auto old_report = report("classic", "Ada", "90", "6", old_device);
  EXPECT_EQ(old_report.status, 403);
  EXPECT_EQ(old_report.body, "refused;bad signature");
  // The last accepted counter was 5, yet 1 is taken from the new key. A new device cannot know the
  // old count.
  EXPECT_EQ(report("classic", "Ada", "70", "1", new_device).body, "ok;") << "the count starts again";
  EXPECT_EQ(sign_in("Ada", new_device).body, "ok;Ada;");
  EXPECT_EQ(sign_in("Ada", old_device).status, 403);
  // The score stays with the name through the move: 70 from the new key beats the earlier 40, and
  // the refused 90 left no trace.
  EXPECT_EQ(leaderboard("classic", "Ada")["own"], nlohmann::json::parse(R"({"rank":1,"score":70})"));

  stop();  // the log is complete once the server has stopped
  const std::string log = server_->log();
  EXPECT_NE(log.find("account moved to a new key: Ada"), std::string::npos) << log;
  for (const std::string& secret : {code.key_hex(), new_device.key_hex()}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << "keys stay out of the log";
  }
}

// Ada and Bob both have a recovery key, so Ada can be driven to the limit while Bob shows that the
// limit belongs to the name.
TEST_F(PlayerNames, MovesNeedTheCodeAndFailedTriesAreLimitedPerName) {
  const Signer ada, code, thief, guess, bob, bob_code;
  ASSERT_EQ(sign_in("Ada", ada).status, 200);
  // Ada has set no recovery key yet, so this must come before the set_recovery call below; the
  // answer differs from the one for a wrong code.
  EXPECT_EQ(move("Ada", thief, guess).body, "refused;no recovery code");
  EXPECT_EQ(set_recovery("Ada", thief, code).body, "refused;bad signature") << "only the key sets the code";
  EXPECT_EQ(set_recovery("Nobody", ada, code).body, "refused;name not signed in");
  ASSERT_EQ(set_recovery("Ada", ada, code).status, 200);
  ASSERT_EQ(sign_in("Bob", bob).status, 200);
  ASSERT_EQ(set_recovery("Bob", bob, bob_code).status, 200);

  // Five failed tries are each answered as a wrong code. The sixth request, with the right one,
  // already gets 429, so the limit is checked before the code is accepted.
  for (int i = 0; i < 5; ++i) {
    const auto wrong = move("Ada", thief, guess);
    EXPECT_EQ(wrong.status, 403);
    EXPECT_EQ(wrong.body, "refused;wrong code");
  }
  const auto limited = move("Ada", thief, code);
  EXPECT_EQ(limited.status, 429) << "the limit holds even for the right code";
  EXPECT_EQ(limited.body, "refused;too many tries");
  EXPECT_EQ(sign_in("Ada", ada).status, 200) << "nothing moved";

  // A forged new-key signature is refused before it counts, and another name is not limited.
  const std::string key = thief.key_hex();
  const std::string message = "quillmere-move\nBob\n" + key;
  // The key sent is the thief's, but Ada's key signs for it, while the recovery signature is
  // right. The answer therefore concerns the new key, not the code.
  EXPECT_EQ(
      form("/games/move", {{"name", "Bob"}, {"key", key}, {"sig", ada.sign(message)}, {"rsig", bob_code.sign(message)}})
          .body,
      "refused;bad signature");
  // The same thief key that ran into Ada's limit can move Bob, so tries are counted by name and
  // not by the key that makes them.
  EXPECT_EQ(move("Bob", thief, bob_code).body, "ok;Bob;");
  EXPECT_EQ(move("Nobody", thief, guess).body, "refused;name not signed in");
}

}  // namespace
}  // namespace quillmere::test

// ---- Question reports

namespace quillmere::test {
namespace {

// Adds a signed report form whose defaults are all valid, and a way to read the stored reports
// through the server program's own command line.
class QuestionReports : public GamesServices {
 protected:
  // Tests override arguments from the left and leave the rest at valid defaults. All values are
  // text, so out-of-range numbers and broken bytes can be sent too.
  Fields report_form(const std::string& name, const Signer& signer, const std::string& question = "12",
                     const std::string& language = "0", const std::string& reason = "wrong",
                     const std::string& text = "The answer is Paris", const std::string& version = "1.0.0") {
    // The signature covers each value that is sent, in this fixed order, so changing one field
    // after signing makes it invalid.
    const std::string message =
        "quillmere-report\n" + name + "\n" + question + "\n" + language + "\n" + reason + "\n" + text + "\n" + version;
    // The order of the pairs matters to the tests: one of them changes the question through index
    // 1.
    return {{"name", name}, {"question", question}, {"language", language},       {"reason", reason},
            {"text", text}, {"version", version},   {"sig", signer.sign(message)}};
  }
  // The running server is stopped while the command reads the database, then started again so that
  // the test can go on sending requests.
  std::string reports_listed() {
    stop();
    const std::string out = run_reports_command();
    start();
    return out;
  }
  // The path is put in single quotes for the shell, so it must not contain one itself.
  std::string run_reports_command() {
    const std::string command = std::string(QUILLMERE_SERVER_EXE) + " --reports '" + database() + "'";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[4096];
      // Reads until fread returns 0, so output longer than the buffer is collected whole. Adding
      // by length keeps any zero bytes.
      for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
      // pclose waits for the command and returns its status, so 0 means a normal exit with code 0.
      // If popen fails, the empty result makes the caller's comparison fail.
      EXPECT_EQ(pclose(pipe), 0);
    }
    return out;
  }
};

TEST_F(QuestionReports, AreStoredOncePerKeyQuestionAndLanguageAndListedForTheOperator) {
  const Signer ada, bob;
  ASSERT_EQ(sign_in("Ada", ada).status, 200);
  ASSERT_EQ(sign_in("Bob", bob).status, 200);
  EXPECT_EQ(form("/games/report", report_form("Ada", ada)).body, "ok;");
  EXPECT_EQ(form("/games/report", report_form("Ada", ada)).body, "ok;") << "sent again: taken, not stored twice";
  EXPECT_EQ(form("/games/report", report_form("Ada", ada, "12", "0", "spelling", "")).body, "ok;")
      << "another reason for the same question and language: still the first one kept";
  EXPECT_EQ(form("/games/report", report_form("Ada", ada, "12", "3", "translation", "Çeviri yanlış")).body, "ok;");
  EXPECT_EQ(form("/games/report", report_form("Bob", bob, "12", "0", "spelling", "")).body, "ok;");
  EXPECT_EQ(form("/games/report", report_form("Bob", bob, "250", "2", "other", "")).body, "ok;");
  // Ada's later "spelling" is not counted, or the first row would show spelling 2; her "wrong" and
  // Bob's "spelling" make its two reports. Language numbers 0, 2 and 3 are printed as en, fr and
  // tr. An empty text leaves the last column blank but keeps its tab.
  EXPECT_EQ(reports_listed(),
            "question\tlanguage\treports\treasons\ttexts\n"
            "12\ten\t2\twrong 1, spelling 1\tThe answer is Paris\n"
            "12\ttr\t1\ttranslation 1\tÇeviri yanlış\n"
            "250\tfr\t1\tother 1\t\n");
}

// Faulty values give 400, and a signature or name that does not fit gives 403. The forms with
// faulty values are signed correctly over those values, so their refusal is not a matter of the
// signature.
TEST_F(QuestionReports, HostileBodiesAreRefusedAndStoreNothing) {
  const Signer ada, mallory;
  ASSERT_EQ(sign_in("Ada", ada).status, 200);
  struct Case {
    const char* label;
    Fields fields;
    long status;
  };
  // One character over the longest text, going by the label in the table below; the ranges next to
  // it are tested just outside their ends, such as question 0 and 251.
  const std::string long_text(201, 'x');
  // Ada's name and valid values, but signed with a key that is not bound to her.
  Fields forged = report_form("Ada", mallory);
  Fields swapped = report_form("Ada", ada);
  swapped[1].second = "13";  // signed for question 12
  const Case cases[] = {
      {"text of 201 characters", report_form("Ada", ada, "12", "0", "wrong", long_text), 400},
      {"bad UTF-8", report_form("Ada", ada, "12", "0", "wrong", "bad \xFF text"), 400},
      {"control character", report_form("Ada", ada, "12", "0", "wrong", "line\nbreak"), 400},
      {"question 0", report_form("Ada", ada, "0"), 400},
      {"question 251", report_form("Ada", ada, "251"), 400},
      {"language 4", report_form("Ada", ada, "12", "4"), 400},
      {"unknown reason", report_form("Ada", ada, "12", "0", "boring"), 400},
      {"no version", report_form("Ada", ada, "12", "0", "wrong", "", ""), 400},
      {"forged signature", forged, 403},
      {"signature over another question", swapped, 403},
      {"name not signed in", report_form("Nobody", mallory), 403},
  };
  Database db(database());
  // The whole content is compared before and after, so a stray row in any dumped table would show,
  // not just one in the reports.
  const std::string before = db.dump();
  for (const Case& c : cases) {
    const auto answer = form("/games/report", c.fields);
    EXPECT_EQ(answer.status, c.status) << c.label << ": " << answer.body;
  }
  EXPECT_EQ(db.dump(), before) << "a refused report changed the data";
}

// The limit counts accepted reports per key: thirty pass, the thirty-first is refused with 429,
// and a second key can still report.
TEST_F(QuestionReports, AFloodFromOneKeyIsRefusedAfterThirtyInAnHour) {
  const Signer ada, bob;
  ASSERT_EQ(sign_in("Ada", ada).status, 200);
  ASSERT_EQ(sign_in("Bob", bob).status, 200);
  // Each report names a different question, so all thirty are new ones and none is taken as a
  // repeat.
  for (int q = 1; q <= 30; ++q) {
    ASSERT_EQ(form("/games/report", report_form("Ada", ada, std::to_string(q))).status, 200) << q;
  }
  const auto flood = form("/games/report", report_form("Ada", ada, "31"));
  EXPECT_EQ(flood.status, 429);
  EXPECT_EQ(flood.body, "refused;too many reports");
  // Bob sends the same question 31 that was refused for Ada, so neither the question nor the total
  // number of reports causes the refusal.
  EXPECT_EQ(form("/games/report", report_form("Bob", bob, "31")).status, 200) << "another key is not limited";
}

}  // namespace
}  // namespace quillmere::test
