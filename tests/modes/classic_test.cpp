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

struct ClassicTest : ModeTest {
  // Level 1, easy (questions 1-10) chosen on the level screen, then the scene "Classic".
  void startGame(int level = 0, int difficulty = 0) {
    enter("Levels");
    press("LevelButans#" + std::to_string(level));
    press("ZorlukButonList#" + std::to_string(difficulty));
    t.frames(1);
    ASSERT_EQ(rt().activeScene(), "Classic");
    gm = rt().find<GameManager>();
    ASSERT_NE(gm, nullptr);
    t.takeSounds();
    t.logLines();
  }
  int right() const { return gm->DogruCevapKonum; }
  int wrong() const { return (gm->DogruCevapKonum + 1) % 4; }
  // Answers and waits out the reveal.
  void answerAndWait(int position) {
    press(answer(position));
    t.advance(2.1);
  }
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
    const bool rightAnswer = q % 3 != 0;
    score += rightAnswer ? 1 : 0;
    answerAndWait(rightAnswer ? right() : wrong());
  }
  std::vector<int> sorted = asked;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
  EXPECT_NE(sorted, asked) << "the questions come in random order";

  EXPECT_FALSE(shown("Buttonlar"));
  EXPECT_TRUE(shown("OyunSonu"));
  EXPECT_EQ(text("SkorText"), std::to_string(score));
  const auto s = sounds();
  EXPECT_EQ(s.back(), 1) << "the end of the game plays effect 1";
  const auto log = t.logLines();
  EXPECT_NE(std::find(log.begin(), log.end(), "Oyunu Bitirdin.."), log.end());
}

TEST_F(ClassicTest, TheCountdownReads30Then29AndTimesOutAt0AsARightAnswerWithoutAPoint) {
  startGame();
  const int gold = wallet().Altin();
  EXPECT_EQ(text("OyunZamanTxt"), "30");
  t.advance(0.95);  // the game started one frame ago
  EXPECT_EQ(text("OyunZamanTxt"), "30");
  t.advance(0.05);
  EXPECT_EQ(text("OyunZamanTxt"), "29");
  t.advance(28.0);
  EXPECT_EQ(text("OyunZamanTxt"), "1");
  EXPECT_FALSE(gm->YuklenA);
  t.advance(1.0);
  EXPECT_EQ(text("OyunZamanTxt"), "0");
  EXPECT_TRUE(gm->OyunBitti);
  EXPECT_TRUE(gm->YuklenA);
  EXPECT_EQ(sprite(answer(right())), "ui/button_right");
  EXPECT_EQ(sprite("DurumResimBar#0"), "ui/button_wrong");
  EXPECT_TRUE(shown("DurumIsaret#0"));
  EXPECT_EQ(sprite("DurumIsaret#0"), "ui/mark_wrong");
  EXPECT_EQ(sounds(), (std::vector<int>{2}));
  EXPECT_EQ(wallet().Altin(), gold);
  EXPECT_EQ(gm->toplamDogrum, 0);

  const int first = gm->MevcutSourID;
  t.advance(1.9);
  EXPECT_EQ(gm->MevcutSourID, first) << "the reveal lasts two seconds";
  t.advance(0.2);
  EXPECT_NE(gm->MevcutSourID, first);
  EXPECT_EQ(text("OyunZamanTxt"), "30");
  EXPECT_FALSE(gm->OyunBitti);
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
  const Step blink[] = {{0.25, "ui/button_right"}, {0.35, "ui/button_normal"}, {0.55, "ui/button_normal"},
                        {0.65, "ui/button_right"}, {1.9, "ui/button_right"},   {2.1, "ui/button_normal"}};
  double now = 1.0 / 60;  // the press ran one frame
  for (const auto& s : blink) {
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
  const Case cases[] = {{0, {1, 2}}, {1, {0, 2}}, {2, {0, 1}}, {3, {0, 1}}};
  startGame();
  for (const auto& c : cases) {
    gm->DogruCevapKonum = c.right;
    for (int i = 0; i < 4; ++i) obj(answer(i)).show();
    wallet().Altin(50);
    press("Eleme");
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(shown(answer(i)), !c.hidden.count(i)) << "right " << c.right << ", button " << i;
    EXPECT_EQ(wallet().Altin(), 30);
    EXPECT_FALSE(usable("Eleme"));
    gm->BekleTekrarAc();
  }
}

TEST_F(ClassicTest, SorugecWithThirtyGoldAnswersRightAndCostsThirtyAfterTheTwo) {
  startGame();
  wallet().Altin(30);
  press("Sorugec");
  EXPECT_EQ(wallet().Altin(), 2);
  EXPECT_EQ(rt().prefs().getFloat(keys::EnYuksekSkor) >= 32.0f, true) << "32 was held on the way";
  EXPECT_EQ(gm->toplamDogrum, 1);
  EXPECT_EQ(sprite("DurumResimBar#0"), "ui/button_right");
  EXPECT_FALSE(usable("Sorugec"));
  EXPECT_TRUE(gm->YuklenA);
}

TEST_F(ClassicTest, AJokerWithTooLittleGoldIsRefusedWithTheNoticeAndAllJokersComeBackTwoSecondsLater) {
  struct Case {
    const char* joker;
    int gold;
    const char* usedBefore;  // used on this question: locked until the refusal's re-enable
  };
  const Case cases[] = {{"Sorugec", 29, "ZamanDur"}, {"Eleme", 19, "ZamanDur"}, {"ZamanDur", 9, "Eleme"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.joker);
    startGame();
    wallet().Altin(100);
    press(c.usedBefore);
    ASSERT_FALSE(usable(c.usedBefore));
    for (int i = 0; i < 4; ++i) obj(answer(i)).show();
    wallet().Altin(c.gold);
    const int question = gm->MevcutSourID;
    press(c.joker);
    EXPECT_EQ(wallet().Altin(), c.gold);
    EXPECT_FALSE(usable(c.joker));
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
      EXPECT_TRUE(usable(j)) << j;
      EXPECT_EQ(obj(std::string(j) + "Resim").get<engine::Image>()->color.a, 1.0f) << j;
    }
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
  t.advance(60.0);
  EXPECT_EQ(text("OyunZamanTxt"), "27");
  EXPECT_FALSE(gm->YuklenA);
  EXPECT_EQ(gm->SoruSayisi, 0);
  press(answer(right()));
  EXPECT_EQ(gm->toplamDogrum, 1);
}

TEST_F(ClassicTest, AJokerDuringTheRevealDoesNothing) {
  startGame();
  press(answer(wrong()));
  const int gold = wallet().Altin();
  for (const char* j : {"Sorugec", "Eleme", "ZamanDur"}) {
    ASSERT_TRUE(usable(j)) << "the jokers stay usable during the reveal";
    press(j);
  }
  EXPECT_EQ(wallet().Altin(), gold);
  EXPECT_EQ(gm->SoruSayisi, 1);
  EXPECT_EQ(gm->toplamDogrum, 0);
  EXPECT_FALSE(shown("AltinYokText"));
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(shown(answer(i)));
  t.advance(2.1);
  EXPECT_EQ(sprite("DurumResimBar#1"), "ui/button_normal");
}

TEST_F(ClassicTest, ANewBestIsWrittenToTheLevelFileAndOpensTheHardDifficulty) {
  startGame();
  for (int q = 0; q < 10; ++q) answerAndWait(right());
  EXPECT_EQ(text("SkorText"), "10");
  const auto file = engine::readFile(t.dataDir() / "Leveller.json");
  ASSERT_TRUE(file);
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
  gm = rt().find<GameManager>();
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(gm->SoruSayisi, 0);
  EXPECT_EQ(gm->toplamDogrum, 0);
  std::vector<int> all = gm->SoruIDlistem;
  all.push_back(gm->MevcutSourID);
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, (std::vector<int>{21, 22, 23, 24, 25, 26, 27, 28, 29, 30}));
  EXPECT_TRUE(shown("Buttonlar"));
  EXPECT_FALSE(shown("OyunSonu"));
}

// ---- Language change in a running game

struct ClassicLanguageTest : ClassicTest {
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
  EXPECT_EQ(gm->SoruSayisi, 5);
  t.advance(2.1);
  press("BulVeAc:DonTLoad");
  key(engine::Key::Digit1);
  EXPECT_EQ(gm->SoruSayisi, 5);
  press("SahneDeDataDilOnay");
  while (gm->SoruSayisi < 10) answerAndWait(right());
  key(engine::Key::Enter);
  t.frames(1);
  EXPECT_EQ(rt().activeScene(), "Classic");
  gm = rt().find<GameManager>();
  EXPECT_EQ(gm->SoruSayisi, 0) << "a new game";
  EXPECT_FALSE(shown("OyunSonu"));
}

}  // namespace
}  // namespace modes_test
