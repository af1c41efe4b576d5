// The survival mode in game time: the shuffled pool, three lives with their hearts, the blink and
// the reveal, the end after the third wrong answer or the last question, double taps, and a
// language change (the next question; after the last one, nothing).
#include <algorithm>
#include <numeric>

#include "engine/input.h"
#include "modes/survival_mod.h"
#include "questions/json_data_oku.h"
#include "services/report_panel.h"
#include "tests/modes/mode_fixture.h"

namespace modes_test {
namespace {

using modes::SurvivalMod;

// The fixture holds a plain pointer to the mode of the game now running. Entering the scene again
// or replaying starts a new game, so a test has to look sm up again before it reads anything from
// it.
struct SurvivalTest : ModeTest {
  void startGame() {
    enter("Survival");
    sm = rt().find<SurvivalMod>();
    ASSERT_NE(sm, nullptr);
  }
  int right() const { return sm->DogruCevapKonum; }
  // Adding 3 modulo 4 gives the position just before the right one, wrapping at the start: right 2
  // gives 1, right 0 gives 3. It can never equal right().
  int wrong() const { return (sm->DogruCevapKonum + 3) % 4; }
  // SoruID counts the questions of this game from 1, while the list holds their ids in the bank.
  // Position 1 reads element 0, so SoruID must be at least 1 here.
  int onScreen() const { return sm->RasgeleSoruListem[static_cast<size_t>(sm->SoruID - 1)]; }
  // The reveal lasts two seconds. Waiting 2.1 passes its end, so on return either the next
  // question or the end panel is up.
  void answerAndWait(int position) {
    press(answer(position));
    t.advance(2.1);
  }

  SurvivalMod* sm = nullptr;
};

TEST_F(SurvivalTest, TheGameAsksEveryLevelQuestionButTheLastInAShuffledOrder) {
  startGame();
  std::vector<int> order = sm->RasgeleSoruListem;
  ASSERT_EQ(order.size(), 239u);
  std::vector<int> sorted = order;
  // Only a sorted copy can be compared with 1 to 239, and equality there rules out both a repeated
  // id and a gap. The unsorted list is kept to prove the shuffle.
  std::sort(sorted.begin(), sorted.end());
  std::vector<int> expected(239);
  std::iota(expected.begin(), expected.end(), 1);
  EXPECT_EQ(sorted, expected);
  EXPECT_NE(order, expected);
  EXPECT_EQ(sm->SoruID, 1);
  EXPECT_EQ(sm->Kalp, 3);
  EXPECT_TRUE(sm->SoruluIDList.empty());

  enter("Survival");
  sm = rt().find<SurvivalMod>();
  EXPECT_NE(sm->RasgeleSoruListem, order) << "each game draws its own order";
}

TEST_F(SurvivalTest, ThreeWrongAnswersEndTheGameAfterTheThirdRevealWithTheRightOnesCounted) {
  startGame();
  // Each step gives the state expected right after the press, before the reveal has run: the life
  // and its heart go at once, and the last heart goes first.
  struct Step {
    bool right;
    int lives;
    std::vector<bool> hearts;
  };
  const Step steps[] = {{true, 3, {true, true, true}},   {false, 2, {true, true, false}},
                        {true, 2, {true, true, false}},  {false, 1, {true, false, false}},
                        {true, 1, {true, false, false}}, {false, 0, {false, false, false}}};
  int asked = 0;
  for (const auto& s : steps) {
    press(answer(s.right ? right() : wrong()));
    ++asked;
    EXPECT_EQ(sm->Kalp, s.lives) << "after answer " << asked;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(shown("Kalpler#" + std::to_string(i)), s.hearts[static_cast<size_t>(i)]) << "heart " << i;
      // The empty heart stays shown behind a full one, so losing a life only hides the full heart.
      EXPECT_TRUE(shown("KalpBos#" + std::to_string(i)));
    }
    // sounds() hands back what played since the last call, so each round must yield exactly one
    // entry: 2 for a right answer, 3 for a wrong one.
    EXPECT_EQ(sounds(), (std::vector<int>{s.right ? 2 : 3}));
    t.advance(1.9);
    EXPECT_TRUE(shown("SoruSistemi")) << "the reveal runs for two seconds";
    // 1.9 and 0.2 together cross the two-second mark, so the next round, or the checks after the
    // loop, start with the reveal over.
    t.advance(0.2);
  }
  EXPECT_FALSE(shown("SoruSistemi"));
  EXPECT_TRUE(shown("OyunSonu"));
  EXPECT_EQ(text("SkorText"), "3");
  EXPECT_EQ(text("OyunSonuSkorText"), "3");
  EXPECT_EQ(sounds(), (std::vector<int>{1}));
  const auto log = t.logLines();
  EXPECT_NE(std::find(log.begin(), log.end(), "Oyunu Bitirdin.."), log.end());
  EXPECT_EQ(sm->SoruID, 6) << "five questions followed the first";
}

// The review shows the question that ended the game without a number (it was the sixth, not the
// first), its Report control clicks and names it by its text, and the report keeps its number in
// the bank; Cancel clicks as every other control does.
TEST_F(SurvivalTest, TheQuestionThatEndedTheGameIsReviewedAndReportedByItsTextNotANumber) {
  startGame();
  // Two wrong answers leave one life, so the sixth question is the one that can end the game. Its
  // id and text are read before it is answered.
  for (bool r : {true, true, true, false, false}) answerAndWait(r ? right() : wrong());
  const int32_t last = onScreen();
  const std::string question = rt().find<questions::JsonDataOku>()->IdleBul(last)->SoruTxt;
  answerAndWait(wrong());
  ASSERT_TRUE(shown("OyunSonu"));
  press("showReview");
  EXPECT_EQ(text("ReviewQuestions#0"), question);
  // Empties the sounds gathered so far, so that the next check sees only the click of the Report
  // control.
  sounds();
  press("ReviewReport#0");
  EXPECT_EQ(sounds(), (std::vector<int>{0})) << "the Report control clicks";
  ASSERT_TRUE(shown("ReportPanel"));
  EXPECT_EQ(text("ReportQuestion"), question);
  // The report carries the id from the bank, not the position in the game, which would be 6.
  EXPECT_EQ(rt().find<services::ReportPanel>()->field("question").get<int32_t>(), last);
  press("cancelReport");
  EXPECT_EQ(sounds(), (std::vector<int>{0})) << "Cancel clicks";
  EXPECT_FALSE(shown("ReportPanel"));
}

TEST_F(SurvivalTest, AnsweringEveryQuestionWithTwoWrongEndsAfterTheLastReveal) {
  startGame();
  const int gold = wallet().Altin();
  std::vector<int> asked;
  for (int q = 0; q < 239; ++q) {
    ASSERT_TRUE(shown("SoruSistemi")) << "question " << q;
    asked.push_back(onScreen());
    EXPECT_EQ(text("ClassicSoruTxt"), rt().find<questions::JsonDataOku>()->IdleBul(onScreen())->SoruTxt);
    // Two wrong answers are the most a game survives. With one life left, only running out of
    // questions can end it, and the score is 239 - 2 = 237.
    answerAndWait(q == 5 || q == 100 ? wrong() : right());
  }
  EXPECT_TRUE(shown("OyunSonu"));
  EXPECT_EQ(text("OyunSonuSkorText"), "237");
  EXPECT_EQ(asked, sm->RasgeleSoruListem) << "each question once, in the shuffled order";
  EXPECT_EQ(wallet().Altin(), gold) << "the mode awards no gold";
}

TEST_F(SurvivalTest, TwoTapsInOneRevealCountOnce) {
  startGame();
  const int p = right();
  press(answer(p));
  // Both taps wait in the queue and are handled in the one frame that follows, while the reveal of
  // the first answer is still running. Counting them would make the total 2 or cost a life.
  rt().input().queuePress(&obj(answer(p)));
  rt().input().queuePress(&obj(answer((p + 1) % 4)));
  t.frames(1);
  // This call bypasses the buttons, so locking them is not enough: the method itself must ignore
  // an answer during the reveal.
  sm->ClassicModCevapla((p + 1) % 4);  // even a call that does not come through a button
  EXPECT_EQ(sm->toplamDogrum, 1);
  EXPECT_EQ(sm->Kalp, 3);
  EXPECT_EQ(sounds(), (std::vector<int>{2}));
}

TEST_F(SurvivalTest, TheRightAnswerBlinksAndEveryButtonReturnsToNormalAtTwoSeconds) {
  startGame();
  const int p = right(), w = wrong();
  press(answer(w));
  struct Step {
    double at;
    const char* look;
  };
  // Times are seconds since the press. The samples catch the right button lit, back to normal, lit
  // again, still lit just before the end, and normal once the reveal is over.
  const Step blink[] = {{0.25, "ui/button_right"},
                        {0.35, "ui/button_normal"},
                        {0.65, "ui/button_right"},
                        {1.9, "ui/button_right"},
                        {2.1, "ui/button_normal"}};
  // The clock starts at one sixtieth of a second, counting the press as one frame already spent.
  double now = 1.0 / 60;
  for (const auto& s : blink) {
    // The wrong button is checked before the time moves on, so the passes see it at the previous
    // sample, up to 1.9 s. The check after the loop covers 2.1 s.
    EXPECT_EQ(sprite(answer(w)), now < 2.0 ? "ui/button_wrong" : "ui/button_normal");
    // advance() takes a duration, not a point in time: going from 0.25 to 0.35 advances 0.1.
    t.advance(s.at - now);
    now = s.at;
    EXPECT_EQ(sprite(answer(p)), s.look) << "at " << s.at << " s";
  }
  EXPECT_EQ(sprite(answer(w)), "ui/button_normal");
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(usable(answer(i)));
    EXPECT_FALSE(shown("CevapIsaret#" + std::to_string(i)));
  }
}

TEST_F(SurvivalTest, ALanguageChangeShowsTheNextQuestionAndAfterTheLastChangesNothing) {
  startGame();
  const int first = onScreen();
  press("BulVeAc:DonTLoad");
  press("YeniDilDegis:2#1");
  press("SahneDeDataDilOnay");
  EXPECT_EQ(sm->SoruID, 2);
  EXPECT_NE(onScreen(), first);
  const auto& fr = rt().find<questions::JsonDataOku>()->SorularFRlist;
  // The record is found by its id, not by its place in the list, so the test does not depend on
  // the order of the French questions.
  const auto record = std::find_if(fr.begin(), fr.end(), [&](const auto& q) { return q.SoruID == onScreen(); });
  ASSERT_NE(record, fr.end());
  EXPECT_EQ(text("ClassicSoruTxt"), record->SoruTxt);
  EXPECT_EQ(sm->Kalp, 3) << "the dropped question costs no life";
  rt().find<progress::Tetikle>()->SahneDeDataDilOnay();
  EXPECT_EQ(sm->SoruID, 3) << "a second confirmation skips again";

  // On the last question a change has nothing left to show.
  sm->SoruID = static_cast<int>(sm->RasgeleSoruListem.size());
  // Moving SoruID by hand does not redraw anything, so the screen still shows the earlier
  // question. If the change drew any other question, these saved texts would no longer match.
  const std::string question = text("ClassicSoruTxt"), a = text(answer(0));
  rt().find<progress::Tetikle>()->SahneDeDataDilOnay();
  EXPECT_EQ(text("ClassicSoruTxt"), question);
  EXPECT_EQ(text(answer(0)), a);
  // With SoruID at the size of the list, one right answer ends the game although all three lives
  // remain.
  answerAndWait(right());
  EXPECT_TRUE(shown("OyunSonu"));
}

TEST_F(SurvivalTest, BackFromTheEndPanelGoesToTheModeChoiceAndReplayStartsAgain) {
  startGame();
  for (int i = 0; i < 3; ++i) answerAndWait(wrong());
  ASSERT_TRUE(shown("OyunSonu"));
  press("SahneTekrar");
  ASSERT_EQ(rt().activeScene(), "Survival");
  sm = rt().find<SurvivalMod>();
  EXPECT_EQ(sm->Kalp, 3);
  EXPECT_TRUE(shown("Kalpler#2"));
  for (int i = 0; i < 3; ++i) answerAndWait(wrong());
  press("GeriSahne");
  EXPECT_EQ(rt().activeScene(), "Mod");
}

TEST_F(SurvivalTest, TheAnswerKeysAndEnterWorkHereToo) {
  startGame();
  // Fixing the right position makes the keys predictable: C picks position 2 and is right here,
  // while Digit1 picks position 0 and is wrong when the right one is 3.
  sm->DogruCevapKonum = 2;
  key(engine::Key::C);
  EXPECT_EQ(sm->toplamDogrum, 1);
  t.advance(2.1);
  for (int i = 0; i < 3; ++i) {
    // Set again in each round, because the next question may put its right answer elsewhere, even
    // at position 0.
    sm->DogruCevapKonum = 3;
    key(engine::Key::Digit1);
    t.advance(2.1);
  }
  ASSERT_TRUE(shown("OyunSonu"));
  key(engine::Key::Enter);
  t.frames(1);
  sm = rt().find<SurvivalMod>();
  EXPECT_EQ(sm->Kalp, 3);
  EXPECT_FALSE(shown("OyunSonu")) << "a new game";
}

TEST_F(SurvivalTest, AChangeDuringTheRevealShowsTheAnsweredQuestionAgainAndDropsNone) {
  // The next question came at once while the buttons were still locked, then the reveal's end
  // drew another: one question shown that could not be answered, and dropped.
  startGame();
  const int p = right();
  const int question = onScreen();
  press(answer(p));
  // Makes sure the language change below falls inside the reveal; outside it, the change would
  // move on to the next question.
  ASSERT_TRUE(sm->YuklenA);
  press("BulVeAc:DonTLoad");
  press("YeniDilDegis:3#1");
  press("SahneDeDataDilOnay");
  EXPECT_EQ(onScreen(), question);
  // The answers must keep their places, or the marked buttons would no longer match the answer
  // already given.
  EXPECT_EQ(sm->DogruCevapKonum, p);
  const auto& tr = rt().find<questions::JsonDataOku>()->SorularTRlist;
  const auto record = std::find_if(tr.begin(), tr.end(), [&](const auto& q) { return q.SoruID == question; });
  ASSERT_NE(record, tr.end());
  EXPECT_EQ(text("ClassicSoruTxt"), record->SoruTxt);
  // The button text has three characters before the answer itself, which substr(3) skips.
  EXPECT_EQ(text(answer(p)).substr(3), record->DogruCevap);
  t.advance(2.1);
  EXPECT_EQ(sm->SoruID, 2) << "the next question is the second of the order, none dropped";
  const auto next = std::find_if(tr.begin(), tr.end(), [&](const auto& q) { return q.SoruID == onScreen(); });
  ASSERT_NE(next, tr.end());
  EXPECT_EQ(text("ClassicSoruTxt"), next->SoruTxt) << "in the new language";
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(usable(answer(i)));
}

TEST_F(SurvivalTest, TheBestIsKeptAcrossGamesAndShownOnTheEndPanel) {
  // The cases share one stored best, so their order matters: 3 sets it, 1 leaves it, 3 again only
  // equals it and is not a new best, and 5 beats it.
  struct Case {
    int right;
    int language;
    const char* shows;
    int kept;
  } cases[] = {
      {3, 0, "New best!", 3},
      {1, 0, "Best: 3", 3},
      {3, 1, "Récord: 3", 3},
      {5, 3, "Yeni rekor!", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shows);
    setLanguage(c.language);
    startGame();
    // The right answers come first, since the third wrong one ends the game and fixes the score at
    // c.right.
    for (int i = 0; i < c.right; ++i) answerAndWait(right());
    for (int i = 0; i < 3; ++i) answerAndWait(wrong());
    ASSERT_TRUE(shown("OyunSonu"));
    EXPECT_EQ(text("OyunSonuSkorText"), std::to_string(c.right));
    EXPECT_EQ(text("EnIyiTxt"), c.shows);
    EXPECT_EQ(rt().prefs().getInt(keys::HayattaEnIyi), c.kept);
  }
}

}  // namespace
}  // namespace modes_test
