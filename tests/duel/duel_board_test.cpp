// The duel board in game time: the timeline of one question, the reveal with its markers and
// sprites, an unanswered question, a click between two questions, the end with its result
// and gold, the pause rule and a connection lost during a question.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "duel/answer_lists.h"
#include "engine/animator.h"
#include "engine/input.h"
#include "progress/altin_veri.h"
#include "questions/json_data_oku.h"
#include "scenes/layout.h"
#include "services/report_panel.h"
#include "shell/persistence.h"
#include "tests/duel/trivia_fixture.h"

namespace {

using duel_test::TriviaFixture;

// Adds to the trivia fixture a duel with a known course: start() fixes the opponent's flags and
// the layout, and returns the game time at which question 1 showed. The tests add their offsets to
// that time.
struct DuelBoardTest : TriviaFixture {
  // Plays the lobby with the opponent's pattern and layout list set once the opponent shows.
  double start(std::vector<int32_t> pattern, int32_t listNo) {
    open();
    press("InternetKonturol");
    EXPECT_TRUE(runUntil([&] { return !obj("AramaEfektBul").shownSelf(); }, 12.0));
    // Set after the search effect has gone and before the first question, these two fields decide
    // the opponent's picks and where the right answers stand, which makes the letters, markers and
    // scores below predictable.
    mod().RasgeleCevapListe = std::move(pattern);
    mod().RasgeleCevapIDNo = listNo;
    return reachFirstQuestion();
  }
  // k counts from 0, so CevapButtonlar#1 is the button of answer B.
  std::string button(int k) { return "CevapButtonlar#" + std::to_string(k); }
  std::vector<int> shownMarkers() {
    std::vector<int> out;
    // Indexes are collected in rising order, so a test can compare the result with a plain list.
    for (int i = 0; i < duel::kMarkerCount; ++i)
      if (shown("ButtonSecmeOnay#" + std::to_string(i))) out.push_back(i);
    return out;
  }
  // Looks the object up at each call and dereferences it directly, so the persistent object must
  // exist and carry its AltinVeri.
  progress::AltinVeri& wallet() { return *t->findByTag(shell::kPersistentTag)->get<progress::AltinVeri>(); }
};

// One flag for each of the twenty questions. A 0 flag means a pick from the wrong list, which is
// not always a wrong answer: on list 0 it is right four times, on list 3 every time.
const std::vector<int32_t> kAllRight(20, 1);
const std::vector<int32_t> kAllWrong(20, 0);

TEST_F(DuelBoardTest, OneQuestionRunsFifteenSecondsRevealsBlinksAndTheNextFollowsAboutEighteenPointSixLater) {
  const double shownAt = start(kAllRight, 0);  // list 0: question 1's right answer is B
  EXPECT_EQ(text("SoruTxt").empty(), false);
  EXPECT_EQ(text("CevapBtxt").substr(0, 3), "B) ");
  EXPECT_EQ(mod().DogruCevapKonum, 1);
  EXPECT_EQ(text("SureText"), "15");

  for (int s = 1; s <= 14; ++s) {
    // Each sample is taken 0.01 s after the full second, so that second's tick has already been
    // shown.
    runTo(shownAt + s + 0.01);
    EXPECT_EQ(text("SureText"), std::to_string(15 - s)) << "at " << s << " s";
    EXPECT_EQ(text("RakipCevapTxt"), "") << "nothing revealed at " << s << " s";
  }
  runTo(shownAt + 15.01);
  EXPECT_EQ(text("SureText"), "0");
  EXPECT_EQ(text("RakipCevapTxt"), "B");
  EXPECT_EQ(text("KarakterCevapTxt"), "?");
  EXPECT_EQ(t->findByName("Animat")->get<engine::Animator>()->playing(), "Trivia");
  EXPECT_TRUE(shown("ZamanDoldu")) << "the question was not answered";
  const engine::Rect banner = obj("ZamanDoldu").worldRect(), question = obj("SoruTxt").worldRect();
  EXPECT_LE(banner.y + banner.h, question.y) << "the banner leaves the question readable";
  EXPECT_EQ(sprite(button(1)), "ui/button_right");
  EXPECT_EQ(text("RakibimToplamTxt"), "1");

  runTo(shownAt + 15.32);
  // Samples at 15.01, 15.32 and 15.62 see the right-answer sprite, the normal one and the
  // right-answer sprite again, which is one whole blink.
  EXPECT_EQ(sprite(button(1)), "ui/button_normal") << "the blink";
  runTo(shownAt + 15.62);
  EXPECT_EQ(sprite(button(1)), "ui/button_right");
  // The question index moves on while question 1 is still on the screen; the text counter follows
  // only when the next question shows.
  EXPECT_EQ(mod().SorumID, 1);
  // Position 1 gives the opponent marker 3 * 1 = 3. The player chose nothing, so no second marker
  // joins it.
  EXPECT_TRUE(shownMarkers() == std::vector<int>{3}) << "the opponent's marker on B";

  runTo(shownAt + 16.58);
  // The samples at 16.58 and 16.7 close in on the reset from both sides: the index advances at
  // about 15.6 s and the markers go at about 16.6 s.
  EXPECT_FALSE(shownMarkers().empty()) << "the reset comes 1 s after the advance";
  runTo(shownAt + 16.7);
  EXPECT_TRUE(shownMarkers().empty());
  EXPECT_EQ(sprite(button(1)), "ui/button_normal");
  EXPECT_EQ(text("OyunSoruDurumTXT"), "1/20");
  runTo(shownAt + 18.7);
  EXPECT_EQ(text("OyunSoruDurumTXT"), "2/20");
  EXPECT_EQ(text("SureText"), "0") << "the seconds wait for the first tick of the new question";
}

TEST_F(DuelBoardTest, BothChoosingTheSameWrongAnswerShowsAllThreeMarkersAndTheWrongSprite) {
  const double shownAt = start(kAllWrong, 0);  // right answer B; the wrong list picks A
  press(button(0));
  // The pick is marked as chosen, not made transparent (it looked removed).
  EXPECT_EQ(obj(button(0)).get<engine::Image>()->color.a, 1.0f);
  EXPECT_LT(obj(button(0)).get<engine::Image>()->color.r, 1.0f) << "tinted";
  // Marker 1 is 3 * 0 + 1, the player's marker on A. Marker 0, the opponent's, must stay hidden
  // until the reveal or it would give the pick away.
  EXPECT_EQ(shownMarkers(), (std::vector<int>{1})) << "the player's own marker beside it";
  for (int k = 0; k < 4; ++k) EXPECT_FALSE(usable(button(k)));
  EXPECT_TRUE(mod().tikladim);
  // Drops the sounds made so far, so the check at the end sees only those of the reveal.
  t.takeSounds();

  runTo(shownAt + 15.05);
  // Both chose position 0, so its whole group of three shows.
  EXPECT_EQ(shownMarkers(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(sprite(button(0)), "ui/button_wrong");
  EXPECT_EQ(sprite(button(1)), "ui/button_right");
  EXPECT_EQ(sprite("CevapIsaret#0"), "ui/mark_wrong");
  EXPECT_EQ(sprite("CevapIsaret#1"), "ui/mark_right");
  EXPECT_TRUE(shown("CevapIsaret#0"));
  // C is neither the right answer nor a pick, so it gets no mark.
  EXPECT_FALSE(shown("CevapIsaret#2"));
  EXPECT_EQ(obj(button(0)).get<engine::Image>()->color.r, 1.0f) << "the tint goes at the reveal";
  EXPECT_FALSE(shown("ZamanDoldu")) << "an answered question is no time-out";
  EXPECT_EQ(text("KarakterCevapTxt"), "A");
  EXPECT_EQ(text("RakipCevapTxt"), "A");
  EXPECT_EQ(mod().toplamDogrum, 0);
  EXPECT_EQ(mod().RakipToplamDogrum, 0);
  EXPECT_EQ(t.takeSounds(), std::vector<std::string>{"Sesler/4"}) << "the wrong-answer effect";
}

TEST_F(DuelBoardTest, ARightAnswerScoresAPointWithTheRightEffectAndAnUnansweredOnePlaysNothing) {
  const double shownAt = start(kAllWrong, 0);
  press(button(1));
  t.takeSounds();
  runTo(shownAt + 15.01);
  EXPECT_EQ(mod().toplamDogrum, 1);
  EXPECT_EQ(text("KarakterimToplamTxt"), "1");
  // The opponent's wrong pick A gives marker 0 and the player's B gives 3 * 1 + 1 = 4.
  EXPECT_EQ(shownMarkers(), (std::vector<int>{0, 4}));
  EXPECT_EQ(sprite(button(0)), "ui/button_wrong") << "the opponent's wrong pick";
  EXPECT_EQ(t.takeSounds(), std::vector<std::string>{"Sesler/3"});

  // Question 2, not answered: "?" and no effect; the opponent is scored as usual.
  runTo(shownAt + 18.7 + 15.01);
  // 18.7 + 15.01 s is just past the second reveal, as question 2 shows at about 18.6 s. The sounds
  // of question 1 were taken above, so an empty list here speaks for question 2 alone.
  EXPECT_EQ(text("OyunSoruDurumTXT"), "2/20");
  EXPECT_EQ(text("KarakterCevapTxt"), "?");
  EXPECT_TRUE(t.takeSounds().empty());
  EXPECT_EQ(mod().toplamDogrum, 1);
}

TEST_F(DuelBoardTest, TheKeysOneToFourAndAToDAnswerWhileTheButtonsAreUsable) {
  struct Case {
    engine::Key key;
    int32_t position;
  };
  // Digits and letters are mixed so that four duels cover both kinds of key and all four
  // positions.
  const Case cases[] = {{engine::Key::Digit1, 0}, {engine::Key::B, 1}, {engine::Key::Digit3, 2}, {engine::Key::D, 3}};
  for (const Case& c : cases) {
    // Each key needs a new duel, because the first answer to a question locks the choice.
    start(kAllRight, 3);
    t->input().queueKey(c.key);
    t.frames(2);  // the key goes down, then the press it gives lands
    EXPECT_TRUE(mod().tikladim);
    EXPECT_EQ(mod().TikladigimKonums, c.position);
    // The answer is final: another key changes nothing.
    t->input().queueKey(engine::Key::A);
    t.frames(2);
    EXPECT_EQ(mod().TikladigimKonums, c.position);
  }
}

TEST_F(DuelBoardTest, ATapWhileNoQuestionIsOpenAnswersNothingAndLeavesTheRevealAlone) {
  // Between two questions the old one stayed up with live-looking buttons, and a tap there was
  // booked for the next, unseen question; a tap after the time was up wiped both revealed
  // letters and left that button faceless through the next question.
  struct Case {
    const char* what;
    double at;  // seconds after question 1 showed
  } cases[] = {
      {"just after the time is up", 15.1},
      {"during the blink", 15.45},
      {"between the reset and the next question", 17.0},
  };
  // The three times fall before the blink, in its normal-sprite phase, and after the reset at
  // about 16.6 s, so each stage between two questions is tried in its own duel.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double shownAt = start(kAllRight, 0);
    runTo(shownAt + c.at);
    for (int k = 0; k < 4; ++k) EXPECT_FALSE(usable(button(k))) << k;
    const std::string mine = text("KarakterCevapTxt"), theirs = text("RakipCevapTxt");
    ASSERT_EQ(theirs, "B");
    // Called directly because the buttons are unusable now: the method itself has to refuse an
    // answer while no question is open, not only the buttons.
    mod().ClassicModCevapla(3);  // as a tap on D that got through would
    EXPECT_FALSE(mod().tikladim);
    EXPECT_EQ(text("KarakterCevapTxt"), mine);
    EXPECT_EQ(text("RakipCevapTxt"), theirs);
    EXPECT_EQ(obj(button(3)).get<engine::Image>()->color, engine::kWhite) << "the button keeps its face";
    runTo(shownAt + 18.7);
    ASSERT_EQ(text("OyunSoruDurumTXT"), "2/20");
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(usable(button(k))) << "question 2 takes its own answer";
    press(button(3));  // list 0: question 2's right answer is D
    EXPECT_TRUE(mod().tikladim);
    // Question 2 showed at about 18.6 s, so its reveal is due at about 33.6 s and this looks just
    // after it.
    runTo(shownAt + 18.6 + 15.05);
    EXPECT_EQ(text("KarakterCevapTxt"), "D");
    // The single point comes from question 2, since question 1 went unanswered; the early tap on D
    // must not have been counted for either.
    EXPECT_EQ(mod().toplamDogrum, 1);
  }
}

// The opponent on list 0 with every flag 0 hits the right answer at questions 4, 8, 14 and 19
// only: 4 points. The player answers the first `right` questions correctly and no other.
TEST_F(DuelBoardTest, TheEndNamesTheWinnerAndPaysTheGoldOfADrawOrAWin) {
  struct Case {
    int right;
    const char* result;
    int32_t gold;
  };
  // Against the opponent's 4 points, 4 right answers draw, 5 win and 3 lose, so each case lies
  // next to the boundary it tests.
  const Case cases[] = {{4, "EsitlikTxt", 20}, {5, "KazndinTxt", 50}, {3, "RakipKazandiTxt", 0}};
  for (const Case& c : cases) {
    const double shownAt = start(kAllWrong, 0);
    // Gold is compared with its value before this duel, so what an earlier case paid does not
    // matter.
    const int32_t goldBefore = wallet().Altin();
    const std::string& list = duel::layoutList(0);
    for (int k = 0; k < c.right; ++k) {
      // Questions follow each other every 18.6 s, so this is about one second into question k + 1,
      // when its buttons take an answer.
      runTo(shownAt + 18.6 * k + 1.0);
      EXPECT_EQ(text("OyunSoruDurumTXT"), std::to_string(k + 1) + "/20");
      press(button(*duel::listPosition(list, k)));
    }
    t.takeSounds();
    t.logLines();
    ASSERT_TRUE(runUntil([&] { return mod().oyunuBitirdin; }, 19 * 18.6 + 20));
    // Nineteen full questions take 19 * 18.6 = 353.4 s, and the last one ends about 15.6 s after
    // it shows, at its advance, which gives 369 s.
    EXPECT_NEAR(t->time() - shownAt, 369.0, 1.0) << "the end comes about 369 s after the first question";
    EXPECT_EQ(mod().toplamDogrum, c.right);
    EXPECT_EQ(mod().RakipToplamDogrum, 4);
    EXPECT_EQ(mod().SorumID, 20);
    EXPECT_TRUE(shown("OyunSonu"));
    for (const char* r : {"EsitlikTxt", "KazndinTxt", "RakipKazandiTxt"})
      EXPECT_EQ(shown(r), std::string(r) == c.result) << r;
    EXPECT_FALSE(shown("Buttonlar"));
    EXPECT_EQ(text("SkorText"), std::to_string(c.right));
    EXPECT_EQ(wallet().Altin(), goldBefore + c.gold) << c.result;
    const auto sounds = t.takeSounds();
    EXPECT_FALSE(sounds.empty());
    // Only the last sound is checked, because the reveals of the remaining questions can leave
    // effects in the same list.
    EXPECT_EQ(sounds.back(), "Sesler/2") << "the end-of-game effect";
    const auto log = t.logLines();
    EXPECT_NE(std::find(log.begin(), log.end(), "Oyunu Bitirdin.."), log.end());
    // Nothing comes after the end.
    t.advance(30);
    EXPECT_EQ(mod().SorumID, 20);
    EXPECT_EQ(wallet().Altin(), goldBefore + c.gold);
  }
}

TEST_F(DuelBoardTest, APauseDuringAQuestionLeavesTheDuelButNotWithinTenSecondsOfTheEnd) {
  start(kAllRight, 3);
  t->setPaused(true);
  t.frames(1);
  EXPECT_EQ(t->activeScene(), "Mod");

  t->setPaused(false);
  // The first pause left the Trivia scene, so the second half needs a new duel, played to its end.
  start(kAllRight, 3);
  ASSERT_TRUE(runUntil([&] { return mod().oyunuBitirdin; }, 380));
  // 9.5 s after the end is still inside the grace. The pause is then lifted and one more second
  // passes, which puts the next pause beyond ten seconds, where it leaves the scene again.
  t.advance(9.5);
  t->setPaused(true);
  t.frames(1);
  t->setPaused(false);
  t.frames(1);
  EXPECT_EQ(t->activeScene(), "Trivia") << "the grace after the end";
  t.advance(1.0);
  t->setPaused(true);
  t.frames(1);
  EXPECT_EQ(t->activeScene(), "Mod");
}

TEST_F(DuelBoardTest, ALostConnectionHidesTheBoardWhileTheDuelGoesOnAndTheBoardComesBack) {
  const double shownAt = start(kAllRight, 3);
  runTo(shownAt + 3.5);
  t->setReachable(false);
  runTo(shownAt + 4.05);
  EXPECT_TRUE(shown("InternetPanel"));
  EXPECT_FALSE(shown("SoruSistemi"));
  runTo(shownAt + 9.05);
  // 15 - 9 = 6: the seconds spent without a connection are counted like any others, so the player
  // gains no time from a lost connection.
  EXPECT_EQ(text("SureText"), "6") << "the timer goes on behind the panel";
  t->setReachable(true);
  runTo(shownAt + 10.05);
  EXPECT_FALSE(shown("InternetPanel"));
  EXPECT_TRUE(shown("SoruSistemi"));
  // Question 2 comes at its usual time, so the outage has not shifted the timeline.
  runTo(shownAt + 18.7);
  EXPECT_EQ(text("OyunSoruDurumTXT"), "2/20");
}

TEST_F(DuelBoardTest, TheEndPanelsReportControlListsTheTwentyQuestionsAndOpensTheReportOfTheOneChosen) {
  start(kAllRight, 3);
  ASSERT_TRUE(runUntil([&] { return mod().oyunuBitirdin; }, 380));
  EXPECT_FALSE(shown("DuelQuestions")) << "the list waits for its control";
  press("reportDuel");
  ASSERT_TRUE(shown("DuelQuestions"));
  // Copied from the mod, this is the order in which the questions were asked, as bank numbers. The
  // rows, the report titles and the report's number are all checked against it.
  const std::vector<int32_t> asked = mod().SoruIDlistem;
  ASSERT_EQ(asked.size(), 20u);
  auto* bank = mod().Datam.get();
  ASSERT_NE(bank, nullptr);
  for (size_t i = 0; i < asked.size(); ++i) {
    const std::string row = "DuelQuestionsTxt#" + std::to_string(i);
    EXPECT_EQ(text(row), std::to_string(i + 1) + ". " + bank->IdleBul(asked[i])->SoruTxt) << row;
  }
  // Enter, which plays again on the end panel, does nothing under the list.
  t->input().queueKey(engine::Key::Enter);
  t.frames(2);
  // A replay would have set the index back to 0, as the replay test below shows.
  EXPECT_EQ(mod().SorumID, 20) << "the duel is not played again";
  // Ten at a time, the first ten when the list opens.
  for (size_t i = 0; i < asked.size(); ++i) EXPECT_EQ(shown("DuelQuestions#" + std::to_string(i)), i < 10) << i;
  press("DuelQuestionsPage#1");
  for (size_t i = 0; i < asked.size(); ++i) EXPECT_EQ(shown("DuelQuestions#" + std::to_string(i)), i >= 10) << i;
  // A frame passes before the page buttons' colours are read.
  t.frames(1);
  // The blue channel is enough to tell the gold of the current page from the full 1.0 of the
  // other.
  EXPECT_EQ(obj("DuelQuestionsPage#1").get<engine::Image>()->color.b, scenes::kGold.b) << "the page showing is marked";
  EXPECT_EQ(obj("DuelQuestionsPage#0").get<engine::Image>()->color.b, 1.0f);
  // Row names count from 0 across both pages: index 16 is on the second page and reads as question
  // 17.
  press("DuelQuestions#16");
  ASSERT_TRUE(shown("ReportPanel"));
  EXPECT_EQ(text("ReportQuestion"), "17. " + bank->IdleBul(asked[16])->SoruTxt);
  press("cancelReport");
  // Row 6 belongs to the first ten, so that page has to be showing again before it can be pressed.
  press("DuelQuestionsPage#0");
  press("DuelQuestions#6");
  ASSERT_TRUE(shown("ReportPanel"));
  EXPECT_EQ(text("ReportQuestion"), "7. " + bank->IdleBul(asked[6])->SoruTxt) << "named as its row shows it";
  auto* report = t->find<services::ReportPanel>();
  ASSERT_NE(report, nullptr);
  // Two numbers must not be mixed up: the title carries the place in this duel, 7, while the
  // report field carries the question's number in the bank.
  EXPECT_EQ(report->field("question").get<int32_t>(), asked[6]) << "the report keeps the bank's number";
  press("cancelReport");
  EXPECT_TRUE(shown("DuelQuestions")) << "back to the list, for another report";
  press("hideDuelQuestions");
  EXPECT_FALSE(shown("DuelQuestions"));
  EXPECT_TRUE(shown("OyunSonu"));
}

TEST_F(DuelBoardTest, BackAndReplayLoadTheirScenes) {
  start(kAllRight, 3);
  ASSERT_TRUE(runUntil([&] { return mod().oyunuBitirdin; }, 380));
  // Held as a copy, since the replay loads the scene again and mod() then gives the new duel's
  // list.
  const auto before = mod().SorulacakIDlist;
  press("SahneTekrarYukle");
  t.frames(1);
  EXPECT_EQ(t->activeScene(), "Trivia");
  EXPECT_TRUE(shown("KarakterSecPanel"));
  // The scene name is the same before and after the replay, so the selection panel and the index
  // back at 0 are what show a fresh start.
  EXPECT_EQ(mod().SorumID, 0);
  EXPECT_NE(mod().SorulacakIDlist, before) << "a new duel draws new numbers";
  press("OyunGeriButton");
  t.frames(1);
  EXPECT_EQ(t->activeScene(), "Mod");
}

}  // namespace
