// The classic mode in game time: the ten questions of a game, the countdown and its time-out,
// answers with the blink and the two-second reveal, the jokers with enough and too little gold,
// the end with the level result, a language change during a question, and the keyboard.
#include <algorithm>
#include <set>

#include "engine/input.h"
#include "modes/game_manager.h"
#include "questions/answer_layout.h"
#include "questions/json_data_oku.h"
#include "tests/modes/mode_fixture.h"

namespace modes_test {
namespace {

using modes::GameManager;

// Plays the classic mode from the level screen with presses, keys and steps of game time, and
// reads the outcome from the shown objects, the wallet, the sounds and GameManager's own fields. A
// test calls startGame first, which points gm at the manager of the scene just loaded. The helpers
// right, wrong and onScreen read through gm, so they speak of the question asked at that moment. A
// test that reloads the scene another way has to fetch gm again. Derived fixtures add a language
// change and the stored state of a first entry.
struct ClassicTest : ModeTest {
  // Level 1, easy (questions 1-10) chosen on the level screen, then the scene "Classic".
  void startGame(int level = 0, int difficulty = 0) {
    enter("Levels");
    press("LevelButans#" + std::to_string(level));
    press("ZorlukButonList#" + std::to_string(difficulty));
    t.frames(1);
    // A failed ASSERT in this helper returns from the helper alone: the calling test still runs
    // on, with gm as it was before.
    ASSERT_EQ(rt().activeScene(), "Classic");
    gm = rt().find<GameManager>();
    ASSERT_NE(gm, nullptr);
    // Sounds and log lines of the way here are thrown away, so a test can compare the whole list
    // of what its own game played.
    t.takeSounds();
    t.logLines();
  }
  int right() const { return gm->DogruCevapKonum; }
  // The position after the right one, wrapping round: with the right answer at 3 this gives 0. It
  // is never the right position itself.
  int wrong() const { return (gm->DogruCevapKonum + 1) % 4; }
  // Answers and waits out the reveal.
  void answerAndWait(int position) {
    press(answer(position));
    // The reveal lasts two seconds; the extra tenth makes sure that the next question, or the end
    // panel after the last one, is up on return.
    t.advance(2.1);
  }
  // The lookup's result is dereferenced unchecked, so the current number must be in the loaded
  // set, also after a test has taken questions out of it.
  const questions::Sorular& onScreen() { return *rt().find<questions::JsonDataOku>()->IdleBul(gm->MevcutSourID); }

  GameManager* gm = nullptr;
};

TEST_F(ClassicTest, AGameAsksExactlyItsTenQuestionsEachOnceAndEndsWithTheScore) {
  startGame(0, 1);  // level 1, medium: questions 11-20
  std::vector<int> asked;
  int score = 0;
  for (int q = 0; q < 10; ++q) {
    asked.push_back(gm->MevcutSourID);
    EXPECT_EQ(text("ClassicSoruTxt"), onScreen().SoruTxt);
    // Questions 0, 3, 6 and 9 are answered wrong and the other six right, so the expected score is
    // 6. A mixed game tells a count of right answers from a count of answers.
    const bool rightAnswer = q % 3 != 0;
    score += rightAnswer ? 1 : 0;
    answerAndWait(rightAnswer ? right() : wrong());
  }
  std::vector<int> sorted = asked;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
  // A uniform shuffle of ten would come out in ascending order once in 3,628,800 games, so
  // equality here means that no shuffle took place.
  EXPECT_NE(sorted, asked) << "the questions come in random order";

  EXPECT_FALSE(shown("Buttonlar"));
  EXPECT_TRUE(shown("OyunSonu"));
  EXPECT_EQ(text("SkorText"), std::to_string(score));
  // The list holds the answer effects of the whole game as well, so only its last entry is
  // compared.
  const auto s = sounds();
  EXPECT_EQ(s.back(), 1) << "the end of the game plays effect 1";
  const auto log = t.logLines();
  EXPECT_NE(std::find(log.begin(), log.end(), "Oyunu Bitirdin.."), log.end());
}

TEST_F(ClassicTest, TheCountdownReads30Then29AndTimesOutAt0AsAWrongAnswerThatShowsTheRightOne) {
  startGame();
  const int gold = wallet().Altin();
  EXPECT_EQ(text("OyunZamanTxt"), "30");
  // With the frame run by startGame this makes about 0.97 s, just short of the first full second.
  // The next 0.05 s carries it to about 1.02 s, where the display drops to 29.
  t.advance(0.95);  // the game started one frame ago
  EXPECT_EQ(text("OyunZamanTxt"), "30");
  t.advance(0.05);
  EXPECT_EQ(text("OyunZamanTxt"), "29");
  // About 29.02 s have now run, so 1 is showing and the time-out has not come; the next second
  // takes the total past thirty.
  t.advance(28.0);
  EXPECT_EQ(text("OyunZamanTxt"), "1");
  EXPECT_FALSE(gm->YuklenA);
  t.advance(1.0);
  EXPECT_EQ(text("OyunZamanTxt"), "0");
  EXPECT_TRUE(gm->OyunBitti);
  EXPECT_TRUE(gm->YuklenA);
  // A time-out is no right answer: the wrong-answer effect and the notice, and the right answer
  // still shown (it sounded like a right answer, with only the progress bar saying otherwise).
  EXPECT_EQ(sprite(answer(right())), "ui/button_right");
  // Nobody pressed a button, so no wrong one may be coloured; only the right one stands out.
  for (int i = 0; i < 4; ++i) {
    if (i != right()) {
      EXPECT_EQ(sprite(answer(i)), "ui/button_normal") << i;
    }
  }
  EXPECT_EQ(sprite("DurumResimBar#0"), "ui/button_wrong");
  EXPECT_TRUE(shown("DurumIsaret#0"));
  EXPECT_EQ(sprite("DurumIsaret#0"), "ui/mark_wrong");
  // The whole list is compared: effect 3 once, and neither the right-answer effect 2 nor a second
  // sound beside it.
  EXPECT_EQ(sounds(), (std::vector<int>{3}));
  EXPECT_TRUE(shown("ZamanDolduTxt"));
  EXPECT_EQ(wallet().Altin(), gold);
  EXPECT_EQ(gm->toplamDogrum, 0);

  const int first = gm->MevcutSourID;
  // 1.9 s and then 0.2 s more put one check on each side of the two-second mark. A number does not
  // repeat within a game, so a changed MevcutSourID means the next question.
  t.advance(1.9);
  EXPECT_EQ(gm->MevcutSourID, first) << "the reveal lasts two seconds";
  t.advance(0.2);
  EXPECT_NE(gm->MevcutSourID, first);
  EXPECT_EQ(text("OyunZamanTxt"), "30");
  EXPECT_FALSE(gm->OyunBitti);
  EXPECT_FALSE(shown("ZamanDolduTxt")) << "the next question has its own time";
}

TEST_F(ClassicTest, ARightAnswerEarnsTwoGoldAndBlinksThenTheButtonsComeBackAtTwoSeconds) {
  startGame();
  const int gold = wallet().Altin();
  const int p = right();
  press(answer(p));
  EXPECT_EQ(wallet().Altin(), gold + 2);
  EXPECT_EQ(gm->toplamDogrum, 1);
  EXPECT_EQ(sounds(), (std::vector<int>{2}));
  EXPECT_EQ(sprite("DurumResimBar#0"), "ui/button_right");
  EXPECT_EQ(sprite("DurumIsaret#0"), "ui/mark_right");
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(usable(answer(i)));

  struct Step {
    double at;  // seconds after the answer
    const char* look;
  };
  // The samples stand in pairs around each change of look: off between 0.25 and 0.35 s, on again
  // between 0.55 and 0.65 s, and plain between 1.9 and 2.1 s, when the next question takes over
  // the buttons.
  const Step blink[] = {{0.25, "ui/button_right"}, {0.35, "ui/button_normal"}, {0.55, "ui/button_normal"},
                        {0.65, "ui/button_right"}, {1.9, "ui/button_right"},   {2.1, "ui/button_normal"}};
  double now = 1.0 / 60;  // the press ran one frame
  for (const auto& s : blink) {
    // The times in the table count from the answer, so only the difference is advanced: from 0.25
    // to 0.35 s that is 0.1 s.
    t.advance(s.at - now);
    now = s.at;
    EXPECT_EQ(sprite(answer(p)), s.look) << "at " << s.at << " s";
  }
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(usable(answer(i)));
  EXPECT_EQ(gm->SoruSayisi, 1);
}

TEST_F(ClassicTest, AWrongAnswerShowsTheRightOneAndCostsNothing) {
  startGame();
  const int gold = wallet().Altin();
  const int p = right(), w = wrong();
  press(answer(w));
  EXPECT_EQ(sprite(answer(w)), "ui/button_wrong");
  EXPECT_EQ(sprite("CevapIsaret#" + std::to_string(w)), "ui/mark_wrong");
  EXPECT_EQ(sprite(answer(p)), "ui/button_right");
  EXPECT_EQ(sprite("CevapIsaret#" + std::to_string(p)), "ui/mark_right");
  EXPECT_EQ(sounds(), (std::vector<int>{3}));
  EXPECT_EQ(wallet().Altin(), gold);
  EXPECT_EQ(gm->toplamDogrum, 0);
  // This falls in the off phase of the blink, between 0.35 and 0.55 s. The right button and its
  // mark go plain for that moment, while the wrong button stays coloured without blinking.
  t.advance(0.4);
  EXPECT_EQ(sprite(answer(p)), "ui/button_normal");
  EXPECT_FALSE(shown("CevapIsaret#" + std::to_string(p)));
  EXPECT_EQ(sprite(answer(w)), "ui/button_wrong");
}

TEST_F(ClassicTest, ElemeHidesTheTwoWrongAnswersNearestToA) {
  struct Case {
    int right;
    std::set<int> hidden;
  };
  // The wrong positions are taken from 0 upwards until two are hidden: with the right answer at 1,
  // position 0 goes, 1 is passed over and 2 goes. Position 3 is therefore never hidden.
  const Case cases[] = {{0, {1, 2}}, {1, {0, 2}}, {2, {0, 1}}, {3, {0, 1}}};
  for (const auto& c : cases) {
    startGame();
    // Only the position that counts as right is moved here. The test looks at which buttons are
    // hidden, not at their texts, so it can force each of the four positions instead of waiting
    // for the draw.
    gm->DogruCevapKonum = c.right;
    wallet().Altin(50);
    press("Eleme");
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(shown(answer(i)), !c.hidden.count(i)) << "right " << c.right << ", button " << i;
    // 50 gold less the price of 20.
    EXPECT_EQ(wallet().Altin(), 30);
    EXPECT_FALSE(usable("Eleme"));
  }
}

TEST_F(ClassicTest, SorugecWithThirtyGoldAnswersRightAndCostsThirtyAfterTheTwo) {
  startGame();
  wallet().Altin(30);
  press("Sorugec");
  // 30 held, 2 earned for the right answer, 30 paid: 2 remain.
  EXPECT_EQ(wallet().Altin(), 2);
  // The final 2 would be the same if the price were taken first. The stored highest amount tells
  // the order: it reaches 32 only when the two gold arrive before the thirty leave.
  EXPECT_EQ(rt().prefs().getFloat(keys::EnYuksekSkor) >= 32.0f, true) << "32 was held on the way";
  EXPECT_EQ(gm->toplamDogrum, 1);
  EXPECT_EQ(sprite("DurumResimBar#0"), "ui/button_right");
  EXPECT_FALSE(usable("Sorugec"));
  EXPECT_TRUE(gm->YuklenA);
}

TEST_F(ClassicTest, AJokerWithTooLittleGoldIsRefusedWithTheNoticeAndComesBackTwoSecondsLaterButAUsedOneDoesNot) {
  struct Case {
    const char* joker;
    int gold;
    const char* usedBefore;  // used on this question: locked until the refusal's re-enable
  };
  // Each amount is one gold short of the joker's price of 30, 20 or 10, so a comparison that is
  // off by one shows up here.
  const Case cases[] = {{"Sorugec", 29, "ZamanDur"}, {"Eleme", 19, "ZamanDur"}, {"ZamanDur", 9, "Eleme"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.joker);
    startGame();
    // Enough for the joker used first; the balance is lowered only afterwards, so that the second
    // joker alone is refused.
    wallet().Altin(100);
    press(c.usedBefore);
    ASSERT_FALSE(usable(c.usedBefore));
    // In the last case Eleme was the joker used first and has hidden two answers. All four are
    // shown again so that the check below can tell whether the refused joker hid any.
    for (int i = 0; i < 4; ++i) obj(answer(i)).show();
    wallet().Altin(c.gold);
    const int question = gm->MevcutSourID;
    press(c.joker);
    EXPECT_EQ(wallet().Altin(), c.gold);
    EXPECT_FALSE(usable(c.joker));
    // The fade is read only after a further frame has run with the joker locked.
    t.frames(1);
    EXPECT_LT(obj(std::string(c.joker) + "Txt").get<engine::Text>()->color.a, 1.0f) << "a locked joker is faded";
    EXPECT_TRUE(shown("AltinYokText"));
    EXPECT_EQ(gm->MevcutSourID, question);
    EXPECT_FALSE(gm->YuklenA);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(shown(answer(i)));
    t.advance(1.9);
    EXPECT_TRUE(shown("AltinYokText"));
    t.advance(0.2);
    EXPECT_FALSE(shown("AltinYokText"));
    for (const char* j : {"Sorugec", "Eleme", "ZamanDur"}) {
      const bool used = std::string(j) == c.usedBefore;
      // The end of the refusal gives back the refused joker and the one not touched, but leaves
      // the used one locked and faded at 0.4.
      EXPECT_EQ(usable(j), !used) << j << ": a joker used on this question stays used";
      EXPECT_EQ(obj(std::string(j) + "Resim").get<engine::Image>()->color.a, used ? 0.4f : 1.0f) << j;
    }
  }
}

TEST_F(ClassicTest, AJokerUsedOnAQuestionIsNeverChargedTwiceForIt) {
  // A refused joker's re-enable made every joker usable again, the used ones too: a second
  // 50/50 hid the same two buttons and took another 20 gold, a second stop-the-clock 10.
  for (const char* used : {"Eleme", "ZamanDur"}) {
    SCOPED_TRACE(used);
    startGame();
    wallet().Altin(100);
    press(used);
    const int afterUse = wallet().Altin();
    wallet().Altin(5);  // too little for any joker: the refusal
    press("Sorugec");
    t.advance(2.1);
    EXPECT_FALSE(usable(used));
    // 80 gold after Eleme or 90 after ZamanDur: plenty to pay again. An unchanged balance below
    // therefore means that the second use was turned down, not that the gold was short.
    wallet().Altin(afterUse);
    // The direct call goes past the locked button, so the manager itself has to refuse; 2 stands
    // for Eleme and 3 for ZamanDur.
    gm->BonusVer(std::string(used) == "Eleme" ? 2 : 3);  // as a tap would, were it usable
    EXPECT_EQ(wallet().Altin(), afterUse);
    // The next question offers every joker again.
    press(answer(right()));
    t.advance(2.1);
    for (const char* j : {"Sorugec", "Eleme", "ZamanDur"}) EXPECT_TRUE(usable(j)) << j;
  }
}

TEST_F(ClassicTest, ZamanDurFreezesTheCountdownAndTheQuestionWaitsWithoutLimit) {
  startGame();
  const int gold = wallet().Altin();
  t.advance(3.0);
  EXPECT_EQ(text("OyunZamanTxt"), "27");
  press("ZamanDur");
  EXPECT_EQ(wallet().Altin(), gold - 10);
  EXPECT_FALSE(usable("ZamanDur"));
  // Twice the full time of a question. Were the countdown still running, it would have timed out
  // and SoruSayisi would have moved on.
  t.advance(60.0);
  EXPECT_EQ(text("OyunZamanTxt"), "27");
  EXPECT_FALSE(gm->YuklenA);
  EXPECT_EQ(gm->SoruSayisi, 0);
  press(answer(right()));
  EXPECT_EQ(gm->toplamDogrum, 1);
}

TEST_F(ClassicTest, AReportOpenedDuringTheRevealHoldsTheNextQuestionUntilThePanelCloses) {
  startGame();
  const int32_t first = gm->MevcutSourID;
  press(answer(wrong()));
  ASSERT_TRUE(shown("reportQuestion")) << "the control shows during the reveal";
  press("reportQuestion");
  ASSERT_TRUE(shown("ReportPanel"));
  EXPECT_FALSE(shown("BulVeAc:DonTLoad")) << "no settings under the panel";
  // Typing the note presses no answer, and a minute with the panel open costs no time.
  key(engine::Key::A);
  // Both keys answer a question when nothing covers the game, so an unchanged count of answers
  // shows that the panel keeps them from it.
  key(engine::Key::Digit2);
  t.advance(60);
  EXPECT_EQ(gm->MevcutSourID, first) << "the next question waits";
  // The answer that began the reveal is already counted; another would mean that a key or a
  // time-out got through behind the panel.
  EXPECT_EQ(gm->SoruSayisi, 1);
  EXPECT_EQ(gm->answered().size(), 1u);
  press("cancelReport");
  EXPECT_TRUE(shown("BulVeAc:DonTLoad"));
  t.advance(2.1);
  EXPECT_NE(gm->MevcutSourID, first);
  // 30 is on display only during a question's first second, so this also shows that the question
  // came up after the panel closed and not behind it.
  EXPECT_EQ(text("OyunZamanTxt"), "30") << "the next question has its whole time";
  t.advance(29.5);
  EXPECT_EQ(gm->answered().size(), 1u) << "and it runs out only thirty seconds after it shows";
}

// The back key closes the panel over the game as its own Cancel or Close would, and leaves the
// game where it was; once nothing covers the game, it goes back as before.
TEST_F(ClassicTest, TheBackKeyClosesThePanelOverTheGameAndStaysInIt) {
  startGame();
  press(answer(wrong()));
  press("reportQuestion");
  ASSERT_TRUE(shown("ReportPanel"));
  // Empties the list of sounds, so that the next reading holds only what the back key causes.
  sounds();
  key(engine::Key::Back);
  EXPECT_FALSE(shown("ReportPanel"));
  EXPECT_EQ(sounds(), (std::vector<int>{0})) << "as Cancel, with its click";
  EXPECT_EQ(rt().activeScene(), "Classic");
  struct Case {
    const char* control;  // in the settings panel
    const char* panel;
  } cases[] = {{"showCode", "CodePanel"}, {"askNewName", "NamePanel"}};
  // Each pass opens the settings anew and one back key leads out of them. The last back key below
  // goes straight to the levels, which it could not do with a panel still open.
  for (const auto& c : cases) {
    press("BulVeAc:DonTLoad");
    press(c.control);
    ASSERT_TRUE(shown(c.panel)) << c.panel;
    key(engine::Key::Back);
    EXPECT_FALSE(shown(c.panel)) << c.panel;
    EXPECT_EQ(rt().activeScene(), "Classic") << c.panel;
  }
  key(engine::Key::Back);
  EXPECT_EQ(rt().activeScene(), "Levels") << "nothing over the game: back goes back";
}

TEST_F(ClassicTest, AJokerDuringTheRevealDoesNothing) {
  startGame();
  press(answer(wrong()));
  const int gold = wallet().Altin();
  for (const char* j : {"Sorugec", "Eleme", "ZamanDur"}) {
    // The buttons take the press, so it is the manager that has to ignore it: no gold, no answer,
    // no notice and no hidden button may come of it.
    ASSERT_TRUE(usable(j)) << "the jokers stay usable during the reveal";
    press(j);
  }
  EXPECT_EQ(wallet().Altin(), gold);
  EXPECT_EQ(gm->SoruSayisi, 1);
  EXPECT_EQ(gm->toplamDogrum, 0);
  EXPECT_FALSE(shown("AltinYokText"));
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(shown(answer(i)));
  t.advance(2.1);
  // Had Sorugec been kept for later, the second question's progress mark would already be
  // coloured.
  EXPECT_EQ(sprite("DurumResimBar#1"), "ui/button_normal");
}

TEST_F(ClassicTest, ANewBestIsWrittenToTheLevelFileAndOpensTheHardDifficulty) {
  startGame();
  for (int q = 0; q < 10; ++q) answerAndWait(right());
  EXPECT_EQ(text("SkorText"), "10");
  const auto file = engine::readFile(t.dataDir() / "Leveller.json");
  ASSERT_TRUE(file);
  // The record is searched for as exact text, so the order of its fields and the absence of spaces
  // are part of what is checked. Ten right answers on easy go to DogruKolay and leave the other
  // two scores at 0.
  EXPECT_NE(file->find(R"({"LevelID":0,"DogruKolay":10,"DogruOrta":0,"DogruZor":0,"KapaliDurum":false})"),
            std::string::npos)
      << *file;
  press("GeriSahne");
  t.frames(1);
  EXPECT_EQ(rt().activeScene(), "Levels");
}

TEST_F(ClassicTest, ReplayStartsAFreshGameWithTheSameTenQuestions) {
  startGame(0, 2);
  for (int q = 0; q < 10; ++q) answerAndWait(right());
  press("SahneTekrar");
  t.frames(1);
  // Replay loads the scene again, and the old pointer belongs to the game that was left.
  gm = rt().find<GameManager>();
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(gm->SoruSayisi, 0);
  EXPECT_EQ(gm->toplamDogrum, 0);
  std::vector<int> all = gm->SoruIDlistem;
  // The list holds the questions still to come and not the one on screen, so the current number is
  // added to the nine to make up the ten.
  all.push_back(gm->MevcutSourID);
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, (std::vector<int>{21, 22, 23, 24, 25, 26, 27, 28, 29, 30}));
  EXPECT_TRUE(shown("Buttonlar"));
  EXPECT_FALSE(shown("OyunSonu"));
}

// ---- Language change in a running game

struct ClassicLanguageTest : ClassicTest {
  // Picking a language only marks the choice; the confirming press applies it to the running game
  // and closes the panel. The numbers are 0 English, 1 Spanish, 2 French and 3 Turkish.
  void changeLanguageTo(int language) {
    press("BulVeAc:DonTLoad");
    press("YeniDilDegis:" + std::to_string(language) + "#1");
    press("SahneDeDataDilOnay");
  }
};

TEST_F(ClassicLanguageTest, TheSameQuestionInTheNewLanguageWhileTheCountdownRunsOn) {
  startGame();
  t.advance(5.0);
  wallet().Altin(100);
  press("Eleme");
  press("ZamanDur");
  const int question = gm->MevcutSourID;
  const std::vector<int> left = gm->SoruIDlistem;
  changeLanguageTo(3);
  EXPECT_EQ(gm->MevcutSourID, question);
  EXPECT_EQ(gm->SoruIDlistem, left);
  // The expected record comes straight from the Turkish list, so the check does not lean on the
  // same lookup by number that the game uses.
  const auto& tr = rt().find<questions::JsonDataOku>()->SorularTRlist;
  const auto record = std::find_if(tr.begin(), tr.end(), [&](const auto& q) { return q.SoruID == question; });
  ASSERT_NE(record, tr.end());
  EXPECT_EQ(text("ClassicSoruTxt"), record->SoruTxt);
  EXPECT_EQ(text("OyunZamanTxt"), "25");
  EXPECT_FALSE(usable("Eleme"));
  EXPECT_FALSE(usable("ZamanDur"));
  int hidden = 0;
  for (int i = 0; i < 4; ++i) hidden += shown(answer(i)) ? 0 : 1;
  EXPECT_EQ(hidden, 2) << "the answers Eleme hid stay hidden";
  // The right answer may be given another place in the new language, but not one of the two hidden
  // buttons: the question could then not be answered right.
  EXPECT_TRUE(shown(answer(right()))) << "the right answer is laid out on a button that shows";
  const auto texts = questions::answerTexts(onScreen(), right());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(text(answer(i)), texts[static_cast<size_t>(i)]);
}

TEST_F(ClassicLanguageTest, TheCountdownKeepsRunningFromWhereItWas) {
  startGame();
  t.advance(4.0);
  changeLanguageTo(1);
  EXPECT_EQ(text("OyunZamanTxt"), "26");
  t.advance(1.0);
  EXPECT_EQ(text("OyunZamanTxt"), "25");
  // 4, 1 and 25 seconds make thirty, with the frames of the presses on top. A countdown started
  // afresh by the language change would still have about four seconds left.
  t.advance(25.0);
  EXPECT_TRUE(gm->OyunBitti) << "the time-out still comes thirty seconds after the question";
}

TEST_F(ClassicLanguageTest, ConfirmingWithoutAChangeLeavesTheGameAlone) {
  startGame();
  const int question = gm->MevcutSourID, p = right();
  const std::string shownText = text(answer(0));
  press("BulVeAc:DonTLoad");
  press("SahneDeDataDilOnay");
  EXPECT_EQ(gm->MevcutSourID, question);
  EXPECT_EQ(right(), p);
  EXPECT_EQ(text(answer(0)), shownText);
}

TEST_F(ClassicLanguageTest, TheLastQuestionIsAlsoShownAgain) {
  startGame();
  for (int q = 0; q < 9; ++q) answerAndWait(right());
  // With the tenth question on screen nothing is left to ask. The language change must still lay
  // out the current question and not take the empty list for the end of the game.
  ASSERT_TRUE(gm->SoruIDlistem.empty());
  changeLanguageTo(2);
  EXPECT_EQ(text("ClassicSoruTxt"), onScreen().SoruTxt);
  EXPECT_EQ(rt().prefs().getInt(keys::DilDeger), 2);
  answerAndWait(right());
  EXPECT_TRUE(shown("OyunSonu"));
  EXPECT_EQ(text("SkorText"), "10");
}

// ---- Keyboard

TEST_F(ClassicTest, KeysOneToFourAndAToDAnswerAsTheButtonsAndEnterReplays) {
  struct Case {
    engine::Key key;
    int position;
  };
  // Two digits and two letters between them cover the four positions, and each key is sent while
  // its own position is the right one, so a key tied to the wrong button would not score.
  const Case cases[] = {{engine::Key::Digit1, 0}, {engine::Key::B, 1}, {engine::Key::Digit3, 2}, {engine::Key::D, 3}};
  startGame();
  int q = 0;
  for (const auto& c : cases) {
    gm->DogruCevapKonum = c.position;
    key(c.key);
    EXPECT_EQ(gm->SoruSayisi, q + 1) << "key for " << c.position;
    EXPECT_EQ(gm->toplamDogrum, q + 1);
    ++q;
    t.advance(2.1);
  }
  // Keys press only usable buttons: none during the reveal, none behind the settings panel.
  press(answer(right()));
  key(engine::Key::A);
  // Four answers by key and one by press make five; the key sent during the reveal adds none.
  EXPECT_EQ(gm->SoruSayisi, 5);
  t.advance(2.1);
  press("BulVeAc:DonTLoad");
  key(engine::Key::Digit1);
  EXPECT_EQ(gm->SoruSayisi, 5);
  press("SahneDeDataDilOnay");
  while (gm->SoruSayisi < 10) answerAndWait(right());
  // The wait after the tenth answer has brought up the end panel, and there Enter replays.
  key(engine::Key::Enter);
  t.frames(1);
  EXPECT_EQ(rt().activeScene(), "Classic");
  gm = rt().find<GameManager>();
  EXPECT_EQ(gm->SoruSayisi, 0) << "a new game";
  EXPECT_FALSE(shown("OyunSonu"));
}

TEST_F(ClassicLanguageTest, AChangeDuringTheRevealKeepsTheAnswersInTheirPlaces) {
  // Drawn afresh, the right answer moved while the buttons still showed the old one as right:
  // two buttons marked right, one of them wrong.
  startGame();
  // Kept from before the change, because right() would follow a moved answer and hide the fault
  // looked for.
  const int p = right();
  press(answer(wrong()));
  ASSERT_TRUE(gm->YuklenA);
  const int question = gm->MevcutSourID;
  changeLanguageTo(1);
  EXPECT_EQ(gm->DogruCevapKonum, p);
  EXPECT_EQ(gm->MevcutSourID, question);
  const auto& es = rt().find<questions::JsonDataOku>()->SorularESlist;
  const auto record = std::find_if(es.begin(), es.end(), [&](const auto& q) { return q.SoruID == question; });
  ASSERT_NE(record, es.end());
  EXPECT_EQ(text(answer(p)), questions::answerTexts(*record, p)[static_cast<size_t>(p)]);
  // The button's text puts three characters in front of the answer, which are skipped here.
  EXPECT_EQ(text(answer(p)).substr(3), record->DogruCevap) << "the button marked right holds the right answer";
  // Only the few frames of four presses have passed, so the blink has not yet reached its off
  // phase.
  EXPECT_EQ(sprite(answer(p)), "ui/button_right");
  t.advance(2.1);
  EXPECT_NE(gm->MevcutSourID, question) << "the next question follows the reveal as before";
}

TEST_F(ClassicTest, AQuestionMissingFromTheSetIsSkippedNotAskedAgainUnderItsNumber) {
  auto* bank = rt().find<questions::JsonDataOku>();
  ASSERT_NE(bank->IdleBul(1), nullptr);  // the sets are in
  std::vector<questions::Sorular> kept;
  for (const auto& q : bank->SorularENlist)
    if (q.SoruID != 4 && q.SoruID != 7) kept.push_back(q);
  // Eight of the first ten questions remain. The list is replaced before startGame, so the game
  // meets the gaps as it goes through its numbers.
  bank->SorularENlist = std::move(kept);
  startGame();  // questions 1-10, two of them missing
  std::vector<int> asked;
  std::vector<std::string> texts;
  // The bound ends the loop should the end panel never show, and at 12 it still leaves room to
  // catch a question asked again.
  while (!shown("OyunSonu") && asked.size() < 12) {
    asked.push_back(gm->MevcutSourID);
    texts.push_back(text("ClassicSoruTxt"));
    EXPECT_EQ(text("ClassicSoruTxt"), onScreen().SoruTxt);
    answerAndWait(right());
  }
  std::sort(asked.begin(), asked.end());
  EXPECT_EQ(asked, (std::vector<int>{1, 2, 3, 5, 6, 8, 9, 10}));
  std::sort(texts.begin(), texts.end());
  // unique finds only equal neighbours, which is why the texts are sorted first.
  EXPECT_EQ(std::unique(texts.begin(), texts.end()), texts.end()) << "no question shown twice";
  EXPECT_EQ(text("SkorText"), "8");
  EXPECT_EQ(text("SkorToplam"), "/8") << "the score is out of the questions asked";
  // "8/8" stands on the panel's middle as one text: the score ends where "/8" starts, left of
  // the middle, since "/8" is the wider of the two.
  t.frames(1);
  const engine::Rect score = obj("SkorText").rect, outOf = obj("SkorToplam").rect;
  EXPECT_EQ(score.x + score.w, outOf.x);
  EXPECT_LT(outOf.x, engine::kCanvasWidth / 2.0f - 10.0f);
  EXPECT_GT(outOf.x, engine::kCanvasWidth / 2.0f - 60.0f);
}

TEST_F(ClassicTest, TheEndPanelShowsTheScoreOutOfTenTheGoldAndWhetherItIsANewBestInEveryLanguage) {
  // The cases build on each other, since the best result stays stored from one game to the next: 7
  // sets it, 5 leaves it, an equal 7 is no new best, 9 beats it and 2 leaves 9 standing. The order
  // must not be changed. Gold is two for each right answer, so 7 give 14.
  struct Case {
    int language;
    int rightAnswers;
    const char* gold;
    const char* best;
  } cases[] = {
      {0, 7, "Gold earned: 14", "New best for this level!"},
      {0, 5, "Gold earned: 10", "Best for this level: 7/10"},
      {1, 7, "Oro ganado: 14", "Récord de este nivel: 7/10"},
      {2, 9, "Or gagné\u00a0: 18", "Nouveau record pour ce niveau\u00a0!"},
      {3, 2, "Kazanılan altın: 4", "Bu seviyedeki rekor: 9/10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gold);
    setLanguage(c.language);
    startGame();
    for (int q = 0; q < 10; ++q) answerAndWait(q < c.rightAnswers ? right() : wrong());
    ASSERT_TRUE(shown("OyunSonu"));
    EXPECT_EQ(text("SkorText") + text("SkorToplam"), std::to_string(c.rightAnswers) + "/10");
    EXPECT_EQ(text("KazanilanAltin"), c.gold);
    EXPECT_EQ(text("EnIyiTxt"), c.best);
  }
}

TEST_F(ClassicTest, TheCountdownWarnsInItsLastFiveSecondsUnlessItIsStopped) {
  startGame();
  const auto display = [&] { return obj("OyunZamanTxt").get<engine::Text>(); };
  const engine::Color gold = display()->color;
  const float size = display()->size;
  // About 24.52 s have run and 6 is showing. The next 0.55 s leads to about 25.07 s, just inside
  // the second that shows 5, while the pulse is still on.
  t.advance(24.5);
  EXPECT_EQ(text("OyunZamanTxt"), "6");
  EXPECT_EQ(display()->color.g, gold.g) << "not yet at six";
  t.advance(0.55);
  EXPECT_EQ(text("OyunZamanTxt"), "5");
  EXPECT_LT(display()->color.g, 0.5f) << "red at five";
  EXPECT_GT(display()->size, size) << "a pulse at each new second";
  // The pulse is over half a second later, but the red stays: size follows each second, colour the
  // whole warning.
  t.advance(0.5);
  EXPECT_EQ(display()->size, size) << "and back within the second";
  EXPECT_LT(display()->color.g, 0.5f);
  press(answer(right()));
  t.frames(1);
  EXPECT_EQ(display()->color.g, gold.g) << "the answer ends the warning";

  t.advance(2.1);  // the next question
  // The next question is then about 26 s old, inside the last five seconds, so the plain colour
  // below can only come from the stopped clock.
  t.advance(26.0);
  wallet().Altin(100);
  press("ZamanDur");
  t.frames(1);
  EXPECT_EQ(display()->color.g, gold.g) << "a stopped countdown does not warn";
}

// A new installation: the first entry into the classic mode shows its card and the jokers'
// first offer; neither comes again.
struct ClassicFirstEntryTest : ClassicTest {
  // Runs after the base fixture is set up, so these zeros are what the first startGame finds,
  // whatever the base has stored before.
  ClassicFirstEntryTest() {
    rt().prefs().setInt(keys::NasilOynanir, 0);
    rt().prefs().setInt(keys::JokerTanitildi, 0);
  }
};

TEST_F(ClassicFirstEntryTest, TheHowToPlayCardHoldsTheCountdownUntilClosedAndNeverShowsAgain) {
  startGame();
  ASSERT_TRUE(shown("NasilOynanir"));
  EXPECT_EQ(text("NasilOynanirMetin").substr(0, 33), "Answer the ten questions of the l");
  t.advance(5.0);
  EXPECT_EQ(text("OyunZamanTxt"), "30") << "the countdown waits behind the card";
  key(engine::Key::Digit1);
  EXPECT_EQ(gm->SoruSayisi, 0) << "keys do not answer under the card";
  press("NasilOynanirTamam");
  EXPECT_FALSE(shown("NasilOynanir"));
  t.advance(1.0);
  EXPECT_EQ(text("OyunZamanTxt"), "29");
  // The stored value started from 0 and must now equal the classic card's alone, so no other
  // mode's card counts as seen.
  EXPECT_EQ(rt().prefs().getInt(keys::NasilOynanir), static_cast<int>(keys::ModeCard::Classic));
  startGame();
  // On later entries the card is not even created, where a closed one is merely hidden.
  EXPECT_EQ(rt().findByName("NasilOynanir"), nullptr) << "never again";
  t.advance(1.0);
  EXPECT_EQ(text("OyunZamanTxt"), "29");
}

TEST_F(ClassicFirstEntryTest, TheFirstOfferOfTheJokersSaysWhatEachDoesAndCostsUntilTheFirstAnswer) {
  // The expected texts hold a no-break space between amount and "gold", which keeps the two on one
  // line; an ordinary space would not compare equal.
  struct Line {
    const char* joker;
    const char* text;
  } lines[] = {{"Sorugec", "Answers for you: 30\u00a0gold"},
               {"Eleme", "Hides two wrong answers: 20\u00a0gold"},
               {"ZamanDur", "Stops the clock: 10\u00a0gold"}};
  startGame();
  for (const auto& l : lines) {
    EXPECT_TRUE(shown(std::string(l.joker) + "Satir")) << l.joker;
    EXPECT_EQ(text(std::string(l.joker) + "Satir"), l.text);
    EXPECT_FALSE(shown(std::string(l.joker) + "Txt")) << l.joker;
  }
  // One answer ends the offer: the long lines give way to the jokers' usual short labels from the
  // next question on.
  answerAndWait(right());
  for (const auto& l : lines) {
    EXPECT_FALSE(shown(std::string(l.joker) + "Satir")) << l.joker;
    EXPECT_TRUE(shown(std::string(l.joker) + "Txt")) << l.joker;
  }
  startGame();
  EXPECT_FALSE(shown("SorugecSatir")) << "only the first time";
}

}  // namespace
}  // namespace modes_test
