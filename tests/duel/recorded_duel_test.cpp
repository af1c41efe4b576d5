// Duels against recorded games: the recorded choices moved onto freshly drawn letters, the
// record a duel sends and the result against a record, the playback of a record in game time
// (its player, its choices at their moments, its score), the generated duel left as it was
// when the server has no record, answers garbage, stays silent past the opponent's reveal or
// offers the player's own game, and the selection panel's line on the player's own records.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "duel/answer_lists.h"
#include "duel/recorded_duel.h"
#include "keys/keys.h"
#include "services/games_services.h"
#include "shell/persistence.h"
#include "tests/duel/trivia_fixture.h"
#include "wire/duel_record.h"
#include "wire/paths.h"

namespace {

using duel_test::TriviaFixture;

// ---------------------------------------------------------------------------------------
// The pure parts

TEST(RecordedChoices, FollowTheirAnswerTextOntoTheDrawnLetters) {
  // The arrangement: right at A gives A right, B wrong A, C wrong B, D wrong C; right at B:
  // A wrong B, B right, C wrong C, D wrong A; at C: A wrong B, B wrong A, C right, D wrong C;
  // at D: A wrong C, B wrong A, C wrong B, D right.
  struct Case {
    int32_t recordedRight, chosen, drawnRight, expected;
  };
  const Case cases[] = {
      {0, 0, 3, 3},    // a right choice stays right
      {2, 2, 1, 1},    //
      {1, 1, 1, 1},    // the same letters: nothing moves
      {1, 3, 1, 3},    //
      {0, 1, 1, 3},    // wrong A: B under A, D under B
      {1, 0, 2, 0},    // wrong B: A under B, A under C
      {3, 2, 0, 2},    // wrong B: C under D, C under A
      {2, 3, 3, 0},    // wrong C: D under C, A under D
      {3, 0, 1, 2},    // wrong C: A under D, C under B
      {0, 3, 2, 3},    // wrong C: D under A, D under C
      {1, -1, 2, -1},  // no choice stays none
      {0, 4, 0, -1},   // a position outside A to D is none
  };
  for (const Case& c : cases) {
    EXPECT_EQ(duel::moveChoice(c.recordedRight, c.chosen, c.drawnRight), c.expected)
        << "right " << c.recordedRight << ", chosen " << c.chosen << ", drawn " << c.drawnRight;
  }
}

wire::duel::Record sampleRecord() {
  wire::duel::Record r;
  r.avatar = 5;
  r.flag = 3;
  r.strength = 130;
  for (int k = 0; k < duel::kDuelQuestions; ++k) {
    // Questions 11, 22, ..., right letters A, B, C, D in turn; the player right at every
    // third question, wrong at the others but every fifth, which is left unanswered.
    auto& a = r.answers[static_cast<size_t>(k)];
    a.question = 11 * (k + 1);
    a.right = k % 4;
    if (k % 5 == 4) {
      a.chosen = -1;
      a.tenths = 0;
    } else {
      a.chosen = k % 3 == 0 ? a.right : (a.right + 1) % 4;
      a.tenths = 10 + 6 * k;
    }
  }
  return r;
}

TEST(RecordedChoices, KeepTheirMomentsAndTheirScoreOnAnyLetters) {
  const wire::duel::Record record = sampleRecord();
  for (const std::array<int32_t, 20>& drawn :
       {std::array<int32_t, 20>{},
        std::array<int32_t, 20>{3, 2, 1, 0, 3, 2, 1, 0, 3, 2, 1, 0, 3, 2, 1, 0, 3, 2, 1, 0}}) {
    const auto choices = duel::replayedChoices(record, drawn);
    int32_t right = 0;
    for (size_t k = 0; k < choices.size(); ++k) {
      const auto& a = record.answers[k];
      EXPECT_EQ(choices[k].tenths, a.tenths) << "question " << k;
      EXPECT_EQ(choices[k].konum < 0, a.chosen < 0) << "question " << k;
      right += choices[k].konum == drawn[k];
    }
    EXPECT_EQ(right, wire::duel::score(record));
  }
}

TEST(OwnRecord, CarriesTheShownLettersTheChoicesInTenthsAndPassesTheServersChecks) {
  std::array<int32_t, 20> asked{};
  std::array<duel::OwnChoice, 20> choices{};
  for (int k = 0; k < 20; ++k) asked[static_cast<size_t>(k)] = 200 + k;
  choices[0] = {2, duel::choiceTenths(3.66)};
  choices[1] = {0, duel::choiceTenths(15.0)};
  const std::string list = duel::layoutList(2);
  const wire::duel::Record r = duel::ownRecord(asked, list, choices, 4, 2, 117);
  EXPECT_EQ(r.avatar, 4);
  EXPECT_EQ(r.flag, 2);
  EXPECT_EQ(r.strength, 117);
  EXPECT_EQ(r.answers[0], (wire::duel::Answer{200, 3, 2, 37}));
  EXPECT_EQ(r.answers[1], (wire::duel::Answer{201, 3, 0, 150}));
  EXPECT_EQ(r.answers[2], (wire::duel::Answer{202, 2, -1, 0}));
  EXPECT_FALSE(wire::duel::problem(r).has_value()) << *wire::duel::problem(r);
  // A tap the moment a question shows is quicker than anyone reads: the server would refuse it.
  choices[3] = {1, duel::choiceTenths(0.3)};
  EXPECT_TRUE(wire::duel::problem(duel::ownRecord(asked, list, choices, 4, 2, 117)).has_value());
}

TEST(ResultLine, FillsInTheNameAndBothScoresAndSaysWhoWon) {
  EXPECT_EQ(duel::resultLine("{1} played your game: you won {2}-{3}", "Ada", 14, 12),
            "Ada played your game: you won 14-12");
  EXPECT_EQ(duel::resultLine("{1} senin oyununu oynadı: {2}-{3} berabere", "İzzet", 9, 9),
            "İzzet senin oyununu oynadı: 9-9 berabere");
  EXPECT_EQ(duel::resultLine("{4} {1", "Bo", 1, 2), "{4} {1") << "only {1} to {3} are filled in";
  EXPECT_EQ(duel::outcomeOf(14, 12), duel::Outcome::Won);
  EXPECT_EQ(duel::outcomeOf(3, 12), duel::Outcome::Lost);
  EXPECT_EQ(duel::outcomeOf(9, 9), duel::Outcome::Draw);
}

// ---------------------------------------------------------------------------------------
// The scene

struct RecordedDuelTest : TriviaFixture {
  static std::string offerUrl() { return url(wire::paths::kDuelOpponent); }

  void offer(const std::string& body, long status = 200) { t.fakeWeb()->answer(offerUrl(), body, status); }
  void offerRecord(const wire::duel::Record& r, const std::string& name = "Bea", int64_t id = 41) {
    offer(wire::duel::opponentAnswer(id, name, wire::duel::encode(r)));
  }

  // Signs in as the fixture's player, so that the duel's end sends its records.
  void signIn() {
    t.fakeWeb()->answer(url(wire::paths::kSignIn), "ok;" + std::string(duel_test::kName) + ";");
    t.fakeWeb()->answer(url(wire::paths::kDuelRecord), "ok;77;");
    t.fakeWeb()->answer(url(wire::paths::kDuelResult), "ok;");
    auto* games = t->findByTag(shell::kPersistentTag)->get<services::GamesServices>();
    ASSERT_NE(games, nullptr);
    bool done = false;
    games->authenticate(duel_test::kName, [&](bool) { done = true; });
    ASSERT_TRUE(runUntil([&] { return done; }, 1.0));
    ASSERT_TRUE(games->isAuthenticated());
  }

  // The form of the last request sent to `path` since the last call.
  std::optional<engine::FormFields> lastForm(std::string_view path) {
    std::optional<engine::FormFields> form;
    for (const auto& r : t.takeRequests())
      if (r.url == url(path)) form = r.form;
    return form;
  }
  static std::string field(const engine::FormFields& form, const std::string& name) {
    for (const auto& [k, v] : form)
      if (k == name) return v;
    return "<none>";
  }

  // Plays every question to its reveal without answering; calls `each(k, shownAt)` while
  // question k is open.
  template <class F>
  void playAll(F each) {
    for (int k = 0; k < duel::kDuelQuestions; ++k) {
      ASSERT_TRUE(runUntil([&] { return mod().SorumID == k && mod().sure == 15; }, 5.0))
          << "question " << k + 1 << " never showed";
      each(k, t->time());
      ASSERT_TRUE(runUntil([&] { return mod().sure == 0; }, 16.0));
    }
    ASSERT_TRUE(runUntil([&] { return mod().oyunuBitirdin; }, 5.0));
  }
};

TEST_F(RecordedDuelTest, ARecordPlaysBackWithItsPlayerItsChoicesAtTheirMomentsAndItsScore) {
  const wire::duel::Record record = sampleRecord();
  offerRecord(record);
  signIn();
  open();
  playToFirstQuestion();
  ASSERT_TRUE(mod().playsRecord());
  EXPECT_EQ(text("RakipAdiTxt"), "Bea");
  EXPECT_EQ(text("RasgeleRakipTxt"), "Bea");
  EXPECT_EQ(sprite("RakipImage"), "Dokumanlar/5");
  EXPECT_EQ(sprite("RakipBayrak"), "Bayraklar/3");
  EXPECT_EQ(sprite("RasgeleRakipImage"), "Dokumanlar/5");
  EXPECT_TRUE(shown("RakipKayitliTxt"));
  EXPECT_FALSE(shown("RakipSimuleTxt"));
  std::vector<int32_t> questions;
  for (const auto& a : record.answers) questions.push_back(a.question);
  EXPECT_EQ(mod().SoruIDlistem, questions);
  // Letters drawn on the device: none of the fixed lists.
  const std::string letters = mod().CevapListString;
  for (int n = 0; n < duel::kLayoutCount; ++n) EXPECT_NE(letters, duel::layoutList(n));

  int32_t theirs = 0;
  playAll([&](int k, double shownAt) {
    const auto& a = record.answers[static_cast<size_t>(k)];
    const int32_t drawn = duel::listPosition(letters, k).value();
    EXPECT_EQ(mod().DogruCevapKonum, drawn);
    // The last reveal's letters go when the question shows: beside "Answered" they would read
    // as this question's.
    EXPECT_EQ(text("RakipCevapTxt"), "") << "question " << k + 1;
    EXPECT_EQ(text("KarakterCevapTxt"), "") << "question " << k + 1;
    if (a.chosen >= 0) {
      runTo(shownAt + a.tenths / 10.0 - 0.05);
      EXPECT_FALSE(shown("RakipCevapladi")) << "question " << k + 1 << " before its moment";
      runTo(shownAt + a.tenths / 10.0 + 0.05);
      EXPECT_TRUE(shown("RakipCevapladi")) << "question " << k + 1 << " at its moment";
      EXPECT_EQ(text("RakipCevapTxt"), "") << "the letter waits for the reveal";
    }
    runTo(shownAt + 15.01);
    EXPECT_FALSE(shown("RakipCevapladi"));
    const int32_t konum = duel::moveChoice(a.right, a.chosen, drawn);
    EXPECT_EQ(text("RakipCevapTxt"), a.chosen < 0 ? "?" : std::string(1, static_cast<char>('A' + konum)));
    theirs += konum == drawn;
    EXPECT_EQ(text("RakibimToplamTxt"), std::to_string(theirs)) << "question " << k + 1;
  });
  EXPECT_EQ(mod().RakipToplamDogrum, wire::duel::score(record));
  EXPECT_TRUE(shown("RakipKazandiTxt")) << "a player who never answers loses";

  t.frames(2);
  const auto requests = t.takeRequests();
  auto formOf = [&](std::string_view path) {
    std::optional<engine::FormFields> form;
    for (const auto& r : requests)
      if (r.url == url(path)) form = r.form;
    return form;
  };
  const auto result = formOf(wire::paths::kDuelResult);
  ASSERT_TRUE(result) << "the result against the record was not sent";
  EXPECT_EQ(field(*result, "name"), "Ada");
  EXPECT_EQ(field(*result, "record"), "41");
  EXPECT_EQ(field(*result, "score"), "0");
  EXPECT_EQ(field(*result, "recordScore"), std::to_string(wire::duel::score(record)));
  const auto own = formOf(wire::paths::kDuelRecord);
  ASSERT_TRUE(own) << "the duel's own record was not sent";
  const auto sent = wire::duel::decode(field(*own, "record"));
  ASSERT_TRUE(sent);
  for (int k = 0; k < duel::kDuelQuestions; ++k) {
    EXPECT_EQ(sent->answers[static_cast<size_t>(k)].question, questions[static_cast<size_t>(k)]);
    EXPECT_EQ(sent->answers[static_cast<size_t>(k)].right, duel::listPosition(letters, k).value())
        << "the record carries the drawn letters";
  }
  EXPECT_NE(field(*own, "counter"), field(*result, "counter")) << "each report takes its own counter";
}

TEST_F(RecordedDuelTest, AGeneratedDuelSendsThePlayersChoicesWithTheirMomentsAvatarFlagAndStrength) {
  offer(std::string(wire::duel::kNoOpponent));
  signIn();
  t->prefs().setInt(keys::OyunToplamDogru, 123);
  t->prefs().setInt(keys::DilDeger, 2);
  t->prefs().setInt(keys::KaraktterIDM, 6);
  open();
  playToFirstQuestion();
  ASSERT_FALSE(mod().playsRecord());
  std::vector<double> moments;
  playAll([&](int k, double shownAt) {
    if (k % 2 != 0) return;
    runTo(shownAt + 1.0 + k * 0.5);
    moments.push_back(t->time() - shownAt);
    press("CevapButtonlar#" + std::to_string(k % 4));
  });
  t.frames(2);
  const auto own = lastForm(wire::paths::kDuelRecord);
  ASSERT_TRUE(own);
  EXPECT_EQ(field(*own, "name"), "Ada");
  const auto sent = wire::duel::decode(field(*own, "record"));
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->avatar, 6);
  EXPECT_EQ(sent->flag, 3) << "the flag of the game's language, French";
  EXPECT_EQ(sent->strength, 123);
  for (int k = 0; k < duel::kDuelQuestions; ++k) {
    const auto& a = sent->answers[static_cast<size_t>(k)];
    EXPECT_EQ(a.question, mod().SoruIDlistem[static_cast<size_t>(k)]);
    EXPECT_EQ(a.right, duel::listPosition(duel::layoutList(mod().RasgeleCevapIDNo), k).value());
    if (k % 2 == 0) {
      EXPECT_EQ(a.chosen, k % 4);
      // The tap lands in the frame after the moment the test reached.
      EXPECT_NEAR(a.tenths, moments[static_cast<size_t>(k / 2)] * 10, 1.0) << "question " << k + 1;
    } else {
      EXPECT_EQ(a.chosen, -1);
      EXPECT_EQ(a.tenths, 0);
    }
  }
  EXPECT_FALSE(lastForm(wire::paths::kDuelResult)) << "no result without a record";
}

TEST_F(RecordedDuelTest, SignedOutTheRecordIsDroppedAndSaidSo) {
  offer(std::string(wire::duel::kNoOpponent));
  open();
  playToFirstQuestion();
  playAll([](int, double) {});
  t.frames(2);
  EXPECT_FALSE(lastForm(wire::paths::kDuelRecord));
  const auto log = t.logLines();
  EXPECT_NE(std::find(log.begin(), log.end(), "games: duel record not reported: signed out"), log.end());
}

// What a duel's draws and the board show once the opponent is revealed and the first question
// is answered by the opponent; the generated duel must give the same for the same seed.
struct DuelState {
  std::vector<int32_t> questions, pattern;
  std::string list, opponentName, opponentAvatar, opponentFlag;
  int32_t listNo, firstPick;
  bool operator==(const DuelState&) const = default;
};

enum class Offer { OldServer, None, Garbage, BadName, OwnGame, SilentPastTheReveal };

struct Fallback : RecordedDuelTest, ::testing::WithParamInterface<Offer> {
  DuelState play(Offer kind) {
    const std::string record = wire::duel::encode(sampleRecord());
    switch (kind) {
      case Offer::OldServer:
        offer("not found", 404);  // a server that knows nothing of recorded games
        break;
      case Offer::None:
        offer(std::string(wire::duel::kNoOpponent));
        break;
      case Offer::Garbage:
        offer("ok;41;Bea;" + record.substr(0, record.size() / 2) + ";");
        break;
      case Offer::BadName:
        offer(wire::duel::opponentAnswer(41, "x", record));  // a name no player can have
        break;
      case Offer::OwnGame:
        offer(wire::duel::opponentAnswer(41, duel_test::kName, record));
        break;
      case Offer::SilentPastTheReveal:
        offer(wire::duel::opponentAnswer(41, "Bea", record));
        t.fakeWeb()->hold(offerUrl());
        break;
    }
    open();
    press("InternetKonturol");
    EXPECT_TRUE(runUntil([&] { return !obj("AramaEfektBul").shownSelf(); }, 12.0));
    if (kind == Offer::SilentPastTheReveal) {
      EXPECT_GT(t.fakeWeb()->inFlight(), 0) << "the offer is still on its way at the reveal";
      t.fakeWeb()->release(offerUrl());
    }
    reachFirstQuestion();
    t.advance(15.1);
    EXPECT_FALSE(mod().playsRecord());
    EXPECT_TRUE(shown("RakipSimuleTxt"));
    EXPECT_FALSE(shown("RakipKayitliTxt"));
    return {mod().SoruIDlistem,   mod().RasgeleCevapListe, mod().CevapListString,  text("RakipAdiTxt"),
            sprite("RakipImage"), sprite("RakipBayrak"),   mod().RasgeleCevapIDNo, mod().RakipTiklananKonum};
  }
};

// The same duel on a second installation, against a server that knows nothing of records.
struct Reference : Fallback {
  void TestBody() override {}
};

TEST_P(Fallback, LeavesTheGeneratedDuelAsItIs) {
  DuelState expected;
  {
    Reference reference;
    expected = reference.play(Offer::OldServer);
  }
  const DuelState got = play(GetParam());
  EXPECT_EQ(got, expected);
  EXPECT_EQ(got.list, duel::layoutList(got.listNo)) << "a generated duel keeps the fixed lists";
  EXPECT_EQ(got.questions, mod().SorulacakIDlist);
}

INSTANTIATE_TEST_SUITE_P(RecordedDuel, Fallback,
                         ::testing::Values(Offer::OldServer, Offer::None, Offer::Garbage, Offer::BadName,
                                           Offer::OwnGame, Offer::SilentPastTheReveal));

TEST_F(RecordedDuelTest, TheSelectionPanelSaysHowThePlayersRecordsFaredSinceLastLooked) {
  const std::string results = url(wire::paths::kDuelResults);
  // Oldest first, as the server lists them: the latest three show, the newest on top.
  t.fakeWeb()->answer(results, "2;Ann;1;4;\n5;Bo;12;14;\n7;Cy;9;9;\n8;Dee;15;3;\n");
  open();
  t.frames(1);
  EXPECT_TRUE(shown("SonuclarTxt"));
  EXPECT_EQ(text("SonuclarTxt"),
            "Dee played your game: you\u00a0lost\u00a03-15\nCy played your game: a\u00a0draw,\u00a09-9\n"
            "Bo played your game: you\u00a0won\u00a014-12");
  EXPECT_EQ(t->prefs().getString(keys::DuelSonucGorulen), "8");

  // The next visit asks for what came after the last one shown; nothing new shows nothing.
  t.takeRequests();
  t.fakeWeb()->answer(results, "");
  open();
  t.frames(1);
  const auto asked = lastForm(wire::paths::kDuelResults);
  ASSERT_TRUE(asked);
  EXPECT_EQ(field(*asked, "name"), "Ada");
  EXPECT_EQ(field(*asked, "since"), "8");
  EXPECT_FALSE(shown("SonuclarTxt"));

  // An answer that does not read changes nothing.
  t.fakeWeb()->answer(results, "9;Eve;x;3;\n");
  open();
  t.frames(1);
  EXPECT_FALSE(shown("SonuclarTxt"));
  EXPECT_EQ(t->prefs().getString(keys::DuelSonucGorulen), "8");
}

}  // namespace
