// Recorded duels on the real server: a player's signed record kept and offered to another player
// of the nearest strength, the records the server refuses (forged, replayed, too fast, beyond the
// question's time, questions repeated or outside the duel's, letters that do not agree, the wrong
// number of answers, bad text), the last few kept per player, and the results of duels played
// against a record, once per player and record, read back by the record's owner.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "database.h"
#include "fixture.h"
#include "signer.h"
#include "wire/duel_record.h"
#include "wire/messages.h"

namespace quillmere::test {
namespace {

namespace duel = wire::duel;

// A record that the server keeps: questions first, first + 1, ..., the right letters A to D in
// turn, every choice right at 4.0 s but the last two (one wrong, one not made): 18 right.
duel::Record played(std::int32_t strength, std::int32_t first = 10) {
  duel::Record record;
  record.avatar = 5;
  record.flag = 3;
  record.strength = strength;
  for (int i = 0; i < 20; ++i) {
    duel::Answer& answer = record.answers[static_cast<std::size_t>(i)];
    // The fields are the question, the right letter, the chosen letter and the time in tenths of a
    // second. Letters count from 0 for A, so with first = 10 the entry for i = 5 is question 15,
    // right B, chosen B, after 4.0 s. A caller has to keep first at 1 or more and first + 19 at
    // 239 or less, or the server refuses the record.
    answer = {first + i, i % 4, i % 4, 40};
  }
  // The right letter here is 18 % 4 = 2, so the choice becomes 3. The modulo keeps the choice
  // within 0 to 3 whatever the right letter is, and adding one makes it differ from the right one.
  record.answers[18].chosen = (record.answers[18].right + 1) % 4;
  // A choice not made is -1 and has to go with a time of 0, since a time without a choice is
  // refused. The right letter 3 is what the loop gave, 19 % 4.
  record.answers[19] = {first + 19, 3, -1, 0};
  return record;
}

// A request the server refuses: its answer, and the data exactly as it was.
struct Refused {
  std::string what;
  // Sent exactly as given, so a case that should fail on its content must already carry a valid
  // signature and an unspent counter.
  Fields fields;
  int status;
  std::string body;  // the whole answer; empty: only the status is checked
};

// Wraps the duel requests for the tests below. Building a form is kept apart from sending it, so
// that a refusal case can spoil a field after signing or sign with another player's key. Each
// player has one counter, which must rise with every accepted record, result or score report, so
// the tests number their requests per player.
class RecordedDuels : public ServerTest {
 protected:
  void expect_refused(const std::string& path, const std::vector<Refused>& cases) {
    Database db(database());
    // Taken once, before the first case, so every case is compared with the same starting data. A
    // case that did change something therefore also shows up in the comparisons of the cases after
    // it.
    const std::string before = db.dump();
    for (const Refused& c : cases) {
      const HttpResponse answer = form(path, c.fields);
      EXPECT_EQ(answer.status, c.status) << c.what << ": " << answer.body;
      if (!c.body.empty()) {
        EXPECT_EQ(answer.body, c.body) << c.what;
      }
      EXPECT_EQ(db.dump(), before) << c.what << " changed the data";
    }
  }
  void sign_in(const std::string& name, const Signer& signer) {
    ASSERT_EQ(form("/games/signin", signin_form(name, signer)).status, 200) << name;
  }
  static Fields record_form(const std::string& name, const std::string& text, const std::string& counter,
                            const Signer& signer) {
    // The signature covers the name, the record's text and the counter together. Changing one of
    // them after signing, or signing with another key, gives "bad signature".
    return {{"name", name},
            {"record", text},
            {"counter", counter},
            {"sig", signer.sign(wire::duelRecordMessage(name, text, counter))}};
  }
  HttpResponse send_record(const std::string& name, const duel::Record& record, int counter, const Signer& signer) {
    return form("/games/duel/record", record_form(name, duel::encode(record), std::to_string(counter), signer));
  }
  // The record's number, after checking that it was kept.
  std::int64_t keep(const std::string& name, const duel::Record& record, int counter, const Signer& signer) {
    // The checks here are EXPECT because gtest's ASSERT macros return without a value and cannot
    // be used in a function that returns one. A refused record gives 0, which is no record's
    // number: callers can test for it with ASSERT_GT(id, 0).
    const HttpResponse answer = send_record(name, record, counter, signer);
    EXPECT_EQ(answer.status, 200) << answer.body;
    return duel::readRecordKept(answer.body).value_or(0);
  }
  std::string opponent(const std::string& name, int strength) {
    // This query carries no signature or counter, so a test may ask for a name that has not signed
    // in, and may ask repeatedly without spending anything.
    return form("/games/duel/opponent", {{"name", name}, {"strength", std::to_string(strength)}}).body;
  }
  static Fields result_form(const std::string& name, std::int64_t record, int score, int record_score, int counter,
                            const Signer& signer) {
    // The numbers are turned into text once, so that the signed message and the sent fields hold
    // the same characters.
    const std::string id = std::to_string(record), mine = std::to_string(score), theirs = std::to_string(record_score),
                      count = std::to_string(counter);
    return {{"name", name},     {"record", id},
            {"score", mine},    {"recordScore", theirs},
            {"counter", count}, {"sig", signer.sign(wire::duelResultMessage(name, id, mine, theirs, count))}};
  }
  HttpResponse send_result(const std::string& name, std::int64_t record, int score, int record_score, int counter,
                           const Signer& signer) {
    return form("/games/duel/result", result_form(name, record, score, record_score, counter, signer));
  }
  std::string results(const std::string& name, std::int64_t since) {
    // Answers the raw body, which is empty when there is nothing newer than since. Tests that
    // expect entries parse it with readResultsAnswer.
    return form("/games/duel/results", {{"name", name}, {"since", std::to_string(since)}}).body;
  }
};

TEST_F(RecordedDuels, ARecordKeptIsOfferedToAnotherPlayerWithItsNameAndNeverToItsOwn) {
  const Signer ada, bob;
  sign_in("Ada", ada);
  sign_in("Bob", bob);
  EXPECT_EQ(opponent("Bob", 140), "none;") << "nothing kept yet";

  const duel::Record record = played(140);
  const std::int64_t id = keep("Ada", record, 1, ada);
  ASSERT_GT(id, 0);
  // Asked at 138 while the only record is at 140: the strength need not match, the nearest one is
  // offered.
  const auto offered = duel::readOpponentAnswer(opponent("Bob", 138));
  ASSERT_TRUE(offered);
  // Compares the whole record, so each question, letter and time has to survive encoding, storing
  // and reading back.
  EXPECT_EQ(*offered, (duel::Opponent{id, "Ada", record}));
  EXPECT_EQ(opponent("Ada", 140), "none;") << "a player never meets their own record";

  // Records and score reports share one counter: the record's 1 is spent.
  EXPECT_EQ(form("/games/score", score_form("classic", "Ada", "10", "1", ada)).body,
            "refused;counter not above the last accepted report;1");
  EXPECT_EQ(form("/games/score", score_form("classic", "Ada", "10", "2", ada)).status, 200);
  // The record asks questions 40 to 59 and is otherwise acceptable. It is the reused counter that
  // gets it refused, which shows the sharing works in both directions.
  EXPECT_EQ(send_record("Ada", played(140, 40), 2, ada).status, 403) << "the score report spent 2";
}

TEST_F(RecordedDuels, RefusedRecordsChangeNothing) {
  const Signer ada, mallory;
  sign_in("Ada", ada);
  // Starting at counter 5 leaves room on both sides: 4 is behind, 5 is a replay and 6 is the next
  // acceptable one.
  keep("Ada", played(120), 5, ada);

  using Change = std::function<void(duel::Record&)>;
  // Starts each time from the same good record of questions 60 to 79, applies one change and
  // encodes the outcome. The form is signed over the changed text, so a case built this way
  // reaches the check of its content with a valid signature.
  const auto text = [](const Change& change) {
    duel::Record record = played(120, 60);
    change(record);
    return duel::encode(record);
  };
  const std::string good = text([](duel::Record&) {});
  // Answers are joined by dots, so cutting at the last dot removes the twentieth answer and leaves
  // 19. The case of 21 adds question 200, which is in range and not among 60 to 79, so that the
  // count is what is wrong with it.
  const auto pieces_but_last = good.substr(0, good.rfind('.'));
  // Bad signatures, spent counters and unknown names give 403, faulty content gives 400. The
  // content cases use counter 6, which stays acceptable as long as each one is refused. The times
  // lie just outside the limits: 7 tenths is 0.7 s against a minimum of 0.8 s, and 151 is 15.1 s
  // against 15 s. For the repeated question, answer 9 takes the 63 of answer 3 in place of its own
  // 69.
  expect_refused(
      "/games/duel/record",
      {
          {"forged: signed by another key", record_form("Ada", good, "6", mallory), 403, "refused;bad signature"},
          {"forged: the signature of another record",
           with(record_form("Ada", text([](duel::Record& r) { r.answers[0].tenths = 41; }), "6", ada), "record", good),
           403, "refused;bad signature"},
          {"replayed: the counter accepted", record_form("Ada", good, "5", ada), 403,
           "refused;counter not above the last accepted report;5"},
          {"replayed: a counter behind", record_form("Ada", good, "4", ada), 403,
           "refused;counter not above the last accepted report;5"},
          {"a name that never signed in", record_form("Nobody", good, "6", ada), 403, "refused;name not signed in"},
          {"too fast: under 0.8 s",
           record_form("Ada", text([](duel::Record& r) { r.answers[7].tenths = 7; }), "6", ada), 400,
           "refused;choice faster than the question can be read"},
          {"too fast: at once", record_form("Ada", text([](duel::Record& r) { r.answers[7].tenths = 0; }), "6", ada),
           400, "refused;choice faster than the question can be read"},
          {"beyond 15 s", record_form("Ada", text([](duel::Record& r) { r.answers[7].tenths = 151; }), "6", ada), 400,
           "refused;choice after the question's 15 s"},
          {"a question twice",
           record_form("Ada", text([](duel::Record& r) { r.answers[9].question = r.answers[3].question; }), "6", ada),
           400, "refused;question asked twice"},
          {"question 240, never asked in a duel",
           record_form("Ada", text([](duel::Record& r) { r.answers[9].question = 240; }), "6", ada), 400,
           "refused;question not one of the duel's 1 to 239"},
          {"a picture question",
           record_form("Ada", text([](duel::Record& r) { r.answers[9].question = 250; }), "6", ada), 400,
           "refused;question not one of the duel's 1 to 239"},
          {"letters that disagree: a time without a choice",
           record_form("Ada", text([](duel::Record& r) { r.answers[19].tenths = 50; }), "6", ada), 400,
           "refused;time without a choice"},
          {"an avatar the game has not", record_form("Ada", text([](duel::Record& r) { r.avatar = 9; }), "6", ada), 400,
           "refused;avatar not 1 to 7"},
          {"19 answers", record_form("Ada", pieces_but_last, "6", ada), 400, "refused;bad record"},
          {"21 answers", record_form("Ada", good + ".200AB40", "6", ada), 400, "refused;bad record"},
          {"bad text: lowercase letters",
           record_form("Ada", "5.3.120.60aa40" + good.substr(good.find(".61")), "6", ada), 400, "refused;bad record"},
          {"bad text: a separator of answers", record_form("Ada", good + ";", "6", ada), 400, "refused;bad record"},
          {"bad text: empty", record_form("Ada", "", "6", ada), 400, "refused;bad record"},
          {"bad text: oversized", record_form("Ada", std::string(4000, '1'), "6", ada), 400, "refused;bad record"},
          {"bad text: a name with the separator", record_form("A;da", good, "6", ada), 400, ""},
          {"no counter", {{"name", "Ada"}, {"record", good}, {"sig", ada.sign("x")}}, 400, ""},
          {"counter 0", record_form("Ada", good, "0", ada), 400, ""},
          {"a signature that is not hex", with(record_form("Ada", good, "6", ada), "sig", std::string(128, 'g')), 400,
           ""},
      });
  // None of them spent the counter.
  EXPECT_EQ(form("/games/duel/record", record_form("Ada", good, "6", ada)).status, 200);
}

TEST_F(RecordedDuels, TheOpponentIsOfTheNearestStrength) {
  // Each name spells its player's strength after the S. The check at the end of the test reads the
  // number back from the name, so the two have to agree.
  const std::vector<std::pair<std::string, int>> players = {{"S50", 50}, {"S100", 100}, {"S150", 150}, {"S200", 200}};
  std::vector<Signer> signers(players.size());
  for (std::size_t i = 0; i < players.size(); ++i) {
    sign_in(players[i].first, signers[i]);
    keep(players[i].first, played(players[i].second), 1, signers[i]);
  }
  const Signer asker;
  sign_in("Asker", asker);
  struct Case {
    int strength;
    std::set<std::string> expected;
    // Left out in most cases, where the asker has no record of its own. Naming a player with a
    // record tests that the asker's own is passed over.
    const char* asking = "Asker";
  };
  // The distances decide. At 140, S150 is 10 away and S100 is 40. At 120, S100 is 20 away and S150
  // is 30. At 125 both are 25 away, and for S150 asking at 150 both neighbours are 50 away. 0 and
  // 240 are the ends of the range a query may ask for.
  const Case cases[] = {
      {140, {"S150"}},
      {120, {"S100"}},
      {0, {"S50"}},
      {240, {"S200"}},
      {125, {"S100", "S150"}},          // as near on both sides: either
      {150, {"S100", "S200"}, "S150"},  // its own record is not offered, the next nearest are
      {50, {"S100"}, "S50"},
  };
  for (const Case& c : cases) {
    // Ties are settled at random, so one answer could be right by luck. Repeating makes a wrong
    // candidate likelier to show, though no round requires both tied players to turn up.
    for (int round = 0; round < 8; ++round) {
      const auto offered = duel::readOpponentAnswer(opponent(c.asking, c.strength));
      ASSERT_TRUE(offered) << c.strength;
      EXPECT_TRUE(c.expected.contains(offered->name)) << c.asking << " at " << c.strength << " met " << offered->name;
      EXPECT_EQ(offered->record.strength, std::stoi(offered->name.substr(1)));
    }
  }
}

TEST_F(RecordedDuels, OpponentsOfOneStrengthComeAtRandom) {
  // Six players at 120 and one at 130: an asker at 120 meets several of the six, and never
  // the one further away while those are there.
  std::vector<Signer> signers(7);
  for (int i = 0; i < 7; ++i) {
    const std::string name = "Near" + std::to_string(i);
    sign_in(name, signers[static_cast<std::size_t>(i)]);
    // Near0 to Near5 are at distance 0 from the asker's 120 and Near6 is at distance 10, so Near6
    // must not be offered.
    keep(name, played(i == 6 ? 130 : 120), 1, signers[static_cast<std::size_t>(i)]);
  }
  std::set<std::string> met;
  for (int round = 0; round < 60; ++round) {
    const auto offered = duel::readOpponentAnswer(opponent("Asker", 120));
    ASSERT_TRUE(offered);
    EXPECT_NE(offered->name, "Near6");
    met.insert(offered->name);
  }
  // The bound is loose so that chance does not fail the test. If the six were equally likely in
  // each query, meeting at most two of them in 60 would have a probability of about 15 times (1/3)
  // to the 60th.
  EXPECT_GE(met.size(), 3u) << "60 queries met only " << met.size() << " of the six";
}

TEST_F(RecordedDuels, OnlyTheLatestRecordsOfAPlayerAreKept) {
  const Signer ada, bob;
  sign_in("Ada", ada);
  sign_in("Bob", bob);
  std::vector<std::int64_t> ids;
  // Counters 1 to 7 also set the first question, 20 to 140, so the seven records differ and their
  // numbers are collected in the order they were sent.
  for (int counter = 1; counter <= 7; ++counter) ids.push_back(keep("Ada", played(100, counter * 20), counter, ada));
  keep("Bob", played(100), 1, bob);
  Database db(database());
  std::vector<std::string> kept_ids;
  // Seven sent and five kept means the first two are gone, so the expected numbers start at index
  // 2. The query sorts by id, which matches this list as long as later records get higher numbers.
  for (std::size_t i = 2; i < ids.size(); ++i) kept_ids.push_back(std::to_string(ids[i]));
  EXPECT_EQ(db.rows("SELECT id FROM duel_records WHERE owner = 'Ada' ORDER BY id"), kept_ids)
      << "the five latest of seven";
  EXPECT_EQ(db.single("SELECT COUNT(*) FROM duel_records WHERE owner = 'Bob'"), "1") << "another player's stay";

  // A pruned record is never offered again, and a result for it is refused.
  for (int round = 0; round < 20; ++round) {
    const auto offered = duel::readOpponentAnswer(opponent("Carol", 100));
    ASSERT_TRUE(offered);
    EXPECT_NE(offered->id, ids[0]);
    EXPECT_NE(offered->id, ids[1]);
  }
  // Bob's record spent counter 1. The refused result does not spend 2, as the next line shows by
  // using it again with success.
  EXPECT_EQ(send_result("Bob", ids[0], 10, 18, 2, bob).body, "refused;no such record");
  EXPECT_EQ(send_result("Bob", ids[6], 10, 18, 2, bob).body, "ok;");
}

TEST_F(RecordedDuels, ResultsReachTheOwnerOncePerPlayerAndRecord) {
  const Signer ada, bob, carol;
  sign_in("Ada", ada);
  sign_in("Bob", bob);
  sign_in("Carol", carol);
  const duel::Record record = played(150);
  // The results below must state the record's score correctly or be refused, so the 18 they use is
  // confirmed first.
  ASSERT_EQ(duel::score(record), 18);
  const std::int64_t id = keep("Ada", record, 1, ada);
  EXPECT_EQ(results("Ada", 0), "") << "nobody has played it";

  EXPECT_EQ(send_result("Bob", id, 14, 18, 1, bob).body, "ok;");
  // Counters are chosen so that each case fails for its own reason. Bob's second result carries
  // the fresh counter 2, so it is refused as a duplicate. His replay of counter 1 is a duplicate
  // as well but is answered with the counter's refusal, so the counter is checked first.
  expect_refused(
      "/games/duel/result",
      {
          {"a second result of the same player", result_form("Bob", id, 19, 18, 2, bob), 403,
           std::string(duel::kResultExists)},
          {"the counter replayed", result_form("Bob", id, 14, 18, 1, bob), 403,
           "refused;counter not above the last accepted report;1"},
          {"forged", result_form("Carol", id, 20, 18, 1, bob), 403, "refused;bad signature"},
          {"the owner on their own record", result_form("Ada", id, 18, 18, 2, ada), 403, "refused;own record"},
          {"a record that does not exist", result_form("Carol", id + 100, 1, 18, 1, carol), 403,
           "refused;no such record"},
          {"the record's score misstated", result_form("Carol", id, 10, 9, 1, carol), 400,
           "refused;recordScore is not the record's"},
          {"a score above twenty", result_form("Carol", id, 21, 18, 1, carol), 400, ""},
          {"record id 0", result_form("Carol", 0, 1, 18, 1, carol), 400, ""},
      });
  // Counter 1 still works for Carol after her refused attempts with it. Her result also shows that
  // one record takes results from several players.
  EXPECT_EQ(send_result("Carol", id, 18, 18, 1, carol).body, "ok;");

  const auto all = duel::readResultsAnswer(results("Ada", 0));
  ASSERT_TRUE(all);
  ASSERT_EQ(all->size(), 2u);
  EXPECT_EQ((*all)[0].player, "Bob");
  EXPECT_EQ((*all)[0].playerScore, 14);
  EXPECT_EQ((*all)[0].ownerScore, 18);
  EXPECT_EQ((*all)[1].player, "Carol");
  // The since value is exclusive: asking from Bob's result gives Carol's alone. An owner's game
  // can pass the id of the last result it has seen and get just the newer ones.
  const auto since_bob = duel::readResultsAnswer(results("Ada", (*all)[0].id));
  ASSERT_TRUE(since_bob);
  EXPECT_EQ(*since_bob, std::vector{(*all)[1]});
  EXPECT_EQ(results("Ada", (*all)[1].id), "") << "nothing since the last one seen";
  EXPECT_EQ(results("Bob", 0), "") << "Bob's own records were not played";
}

TEST_F(RecordedDuels, ARecordAPlayerHasPlayedIsNotOfferedToThemAgain) {
  // Played once, a game is known by heart: its player meets the next nearest record, then none.
  const Signer ada, bob, carol;
  sign_in("Ada", ada);
  sign_in("Bob", bob);
  sign_in("Carol", carol);
  const std::int64_t ada_id = keep("Ada", played(150), 1, ada);
  const std::int64_t bob_id = keep("Bob", played(160), 1, bob);
  const auto offered = [&](const std::string& asker) {
    const auto offer = duel::readOpponentAnswer(opponent(asker, 150));
    // Gives 0 when there is no offer. Record numbers are above 0, so this cannot be mistaken for
    // one of the two records compared with below.
    return offer ? offer->id : 0;
  };
  EXPECT_EQ(offered("Carol"), ada_id) << "the nearest strength first";
  ASSERT_EQ(send_result("Carol", ada_id, 12, 18, 1, carol).body, "ok;");
  EXPECT_EQ(offered("Carol"), bob_id) << "the record Carol played is passed over";
  // The score is computed from an identical record, because a misstated recordScore would be
  // refused and the record would not count as played.
  ASSERT_EQ(send_result("Carol", bob_id, 12, duel::score(played(160)), 2, carol).body, "ok;");
  EXPECT_EQ(opponent("Carol", 150), "none;") << "every record played: the generated duel";
  // Bob's own record at 160 is not offered to him, and Carol having played Ada's does not hide it
  // from others.
  EXPECT_EQ(offered("Bob"), ada_id) << "another player still meets it";
}

TEST_F(RecordedDuels, AnOwnerKeepsTheLatestResultsAndIsToldTheLatestTwenty) {
  const Signer ada;
  sign_in("Ada", ada);
  const std::int64_t id = keep("Ada", played(90), 1, ada);
  // One more than the 40 results kept for an owner, so that the last one sent pushes an earlier
  // one out.
  std::vector<Signer> players(41);
  for (int i = 0; i < 41; ++i) {
    const std::string name = "Pl" + std::to_string(i);
    sign_in(name, players[static_cast<std::size_t>(i)]);
    // The scores run from 0 to 20 and start over at the 22nd player, since 21 would be refused.
    // Each player sends a first report, so counter 1 suits them all.
    ASSERT_EQ(send_result(name, id, i % 21, 18, 1, players[static_cast<std::size_t>(i)]).body, "ok;") << name;
  }
  EXPECT_EQ(Database(database()).single("SELECT COUNT(*) FROM duel_results WHERE owner = 'Ada'"), "40");
  // Since 0 asks for everything, yet the answer is cut to the newest twenty: with Pl40 the last,
  // they begin at 40 - 20 + 1 = 21. Older results that are still stored are left out.
  const auto latest = duel::readResultsAnswer(results("Ada", 0));
  ASSERT_TRUE(latest);
  ASSERT_EQ(latest->size(), duel::kResultsMax);
  EXPECT_EQ(latest->front().player, "Pl21") << "the latest twenty, oldest first";
  EXPECT_EQ(latest->back().player, "Pl40");
}

TEST_F(RecordedDuels, MalformedQueriesAreRefused) {
  struct Case {
    const char* path;
    Fields fields;
  };
  // The strengths sit just outside 0 to 240, or are numbers not written as plain digits, such as
  // 1e2. The other cases have an empty or missing name, a bad since, or a since given twice.
  const Case cases[] = {
      {"/games/duel/opponent", {{"name", "Ada"}, {"strength", "241"}}},
      {"/games/duel/opponent", {{"name", "Ada"}, {"strength", "-1"}}},
      {"/games/duel/opponent", {{"name", "Ada"}, {"strength", "1e2"}}},
      {"/games/duel/opponent", {{"name", ""}, {"strength", "100"}}},
      {"/games/duel/opponent", {{"strength", "100"}}},
      {"/games/duel/results", {{"name", "Ada"}, {"since", "-1"}}},
      {"/games/duel/results", {{"name", "Ada"}, {"since", "x"}}},
      {"/games/duel/results", {{"name", "Ada"}, {"since", "1"}, {"since", "2"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(form(c.path, c.fields).status, 400) << c.path << " " << c.fields.size();
  // The name and strength are well formed here, so the 405 is for the method: the query has to be
  // posted.
  const auto got = get(port(), "/games/duel/opponent?name=Ada&strength=100");
  ASSERT_TRUE(got);
  EXPECT_EQ(got->status, 405);
}

}  // namespace
}  // namespace quillmere::test
