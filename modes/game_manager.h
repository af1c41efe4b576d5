// GameManager: the controller of the classic mode, on the object named "GameManager" of the
// scene "Classic". It asks the ten questions s ... s+9 of the chosen level and difficulty
// (s = ZorlukButtonDeger.SoruBaslangicDeger) in random order, each against a 30-second
// countdown, with its answers in a random arrangement; a right answer earns 2 gold; three
// jokers paid in gold skip the question, remove two wrong answers or stop the countdown.
// After each answer the right answer blinks and a two-second reveal runs on the fixed step
// (FourAnswerMode); a time-out is a wrong answer that shows the right one and "Time's up!".
// A joker used on a question stays used for that question. After the tenth the score goes to
// the level-result store (Tetikle) and the end panel shows the score out of the questions
// asked, the gold the game earned and whether it is a new best for the level.
// Relies on the persistent object (tag "DonTLoad") for the question bank, the gold wallet,
// the level-result store and the language component.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/ui.h"
#include "modes/answer_buttons.h"
#include "modes/answer_review.h"
#include "modes/four_answer_mode.h"
#include "progress/question_reshow.h"
#include "progress/score_view.h"
#include "questions/json_data_oku.h"
#include "shell/oyun_dil_ayar.h"

namespace modes {

class GameManager : public FourAnswerMode, public progress::ScoreView, public progress::QuestionReshow {
 public:
  static constexpr int32_t kQuestionCount = 10;     // questions of one game
  static constexpr int32_t kCountdownSeconds = 30;  // seconds of the countdown
  static constexpr int32_t kRightAnswerGold = 2;    // gold for a right answer
  static constexpr double kNoGoldSeconds = 2.0;     // the no-gold notice shows this long
  static constexpr int32_t kWarningSeconds = 5;     // the countdown warns in its last seconds

  GameManager();
  const char* typeName() const override { return "GameManager"; }

  // Public operations, bound to the scene's controls.
  void ClassicModSoruSor();
  void ClassicModCevapla(int32_t TiklananKonum);
  void BonusVer(int32_t BonusID);
  void BekleTekrarAc();
  void SkorTextGuncelle(int32_t degerl) override;
  void SahneTekrar() override;
  void GeriSahne() override;

  // The language changed in the settings panel: the same question again, in the new language.
  void reshowInNewLanguage() override;

  // This game's answers so far, in asking order.
  const std::vector<AnsweredQuestion>& answered() const { return answered_; }
  // The countdown of the question on screen is running (not stopped by a joker or an answer).
  bool countdownRunning() const { return countdownRunning_; }
  // Holds the countdown where it is while something covers the game (the "how to play"
  // card), and lets it run on.
  void holdCountdown();
  void resumeCountdown();

  // ---- References set when the scene is designed.
  std::vector<engine::Ref<engine::Image>> DurumResimBar;  // one image per question, in asking order
  engine::Ref<engine::Text> OyunZamanTxt;
  std::vector<engine::ObjRef> BonusButton;  // named "Sorugec", "Eleme", "ZamanDur"
  engine::ObjRef AltinYokText;
  engine::ObjRef Buttonlar;
  engine::ObjRef OyunSonu;
  engine::Ref<engine::Text> SkorText;
  // The review panel of the end: each question with the player's answer and the right one.
  ReviewRows Review;
  engine::ObjRef timesUpNotice;                 // "Time's up!", shown after a time-out
  engine::Ref<engine::Text> outOfText;          // "/10" beside the score on the end panel
  engine::Ref<shell::TextSlot> goldEarnedLine;  // the end panel's gold of this game
  engine::Ref<shell::TextSlot> bestLine;        // the end panel's new best or best so far

  // ---- Game state.
  engine::ObjRef Bulunan;
  engine::Ref<questions::JsonDataOku> JsonDatam;
  std::vector<int32_t> SoruIDlistem;
  int32_t MevcutSourID = 0;
  int32_t OncekiSoruIDm = 0;
  int32_t RasgeleSoruIDm = 0;
  bool RasgeleIptal = false;
  int32_t SoruSayisi = 0;
  int32_t toplamDogrum = 0;
  int32_t zaman = 0;
  bool OyunBitti = false;
  std::vector<engine::ObjRef> AnlikButtonlist;

 protected:
  void onStart() override;
  void onFixedStep(double dt) override;

 private:
  engine::Routine countdown();
  void startCountdown();
  void stopCountdown();
  bool drawQuestion();
  void endGame();
  void showEndPanel();
  void setProgress(int32_t index, const std::string& sprite);
  engine::Object* bonusButton(const std::string& name) const;
  void setBonusUsable(const std::string& name, bool usable);

  std::vector<AnsweredQuestion> answered_;  // this game's answers, in asking order
  bool asked_ = false;                      // a question has been drawn and shown
  bool ended_ = false;                      // the end panel shows; nothing is asked or answered any more
  bool countdownRunning_ = false;
  bool held_ = false;                // the countdown is held by holdCountdown
  std::vector<int32_t> usedJokers_;  // the BonusIDs used on the question on screen
};

}  // namespace modes
