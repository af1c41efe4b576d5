// SurvivalMod: the controller of the survival mode, on the object named "GameManager" of the
// scene "Survival". Every level question (numbers 1 to 239) is asked at most once, in an order
// shuffled anew for every game, with no time limit, until the third wrong answer or the last
// question. Each answer is followed by the right answer's blink and a two-second reveal on the
// fixed step (FourAnswerMode). The mode awards no gold; it keeps the most right answers of one
// game (HayattaEnIyi) and shows it on the end panel.
// Relies on the persistent object (tag "DonTLoad") for the question bank.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/ui.h"
#include "modes/answer_buttons.h"
#include "modes/answer_review.h"
#include "modes/four_answer_mode.h"
#include "progress/question_reshow.h"
#include "questions/json_data_oku.h"
#include "shell/oyun_dil_ayar.h"

namespace modes {

class SurvivalMod : public FourAnswerMode, public progress::QuestionReshow {
 public:
  static constexpr int32_t kLifeCount = 3;

  SurvivalMod();
  const char* typeName() const override { return "SurvivalMod"; }

  void SorulariEkle();
  void RasgeleSorularOlustur();
  void SoruSor();
  void ClassicModCevapla(int32_t TiklananKonum);
  void CevapButtonlarAC();
  void SahneTekrar() override;
  void GeriSahne() override;

  // The language changed in the settings panel: the next question, in the new language (during
  // the reveal, the answered question in the new language; the next follows the reveal).
  void reshowInNewLanguage() override;

  // The last question answered (none before the first).
  const std::vector<AnsweredQuestion>& lastAnswered() const { return lastAnswered_; }

  // ---- References set when the scene is designed.
  engine::Ref<engine::Text> SkorText;
  engine::Ref<engine::Text> OyunSonuSkorText;
  engine::ObjRef OyunSonu;
  // The end panel's review: the question that ended the game, the player's answer and the right one.
  ReviewRows Review;
  engine::ObjRef SoruSistemi;
  std::array<engine::ObjRef, kLifeCount> Kalpler;
  engine::Ref<shell::TextSlot> bestLine;  // the end panel's new best or best so far

  // ---- Game state.
  engine::Ref<questions::JsonDataOku> Datam;
  int32_t Kalp = kLifeCount;
  std::vector<int32_t> RasgeleSoruListem;  // this game's question numbers, shuffled
  int32_t SoruID = 0;
  bool OyunBitti = false;
  engine::ObjRef obje;
  std::vector<int32_t> SoruluIDList;
  int32_t toplamSoru = 240;
  int32_t kacdefa = 0;
  int32_t toplamDogrum = 0;

 protected:
  void onStart() override;
  void onFixedStep(double dt) override;

 private:
  void endGame();
  const questions::Sorular* questionAt(int32_t index) const;

  bool ended_ = false;                          // the end panel shows
  std::vector<AnsweredQuestion> lastAnswered_;  // the last question answered (none before the first)
};

}  // namespace modes
