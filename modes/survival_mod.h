// SurvivalMod: the controller of the survival mode, on the object named "GameManager" of the
// scene "Survival". Every level question (numbers 1 to 239) is asked at most once, in an order
// shuffled anew for every game, with no time limit, until the third wrong answer or the last
// question. Each answer is followed by the right answer's blink and a two-second reveal on the
// fixed step. The mode awards no gold and stores nothing.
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
#include "progress/question_reshow.h"
#include "questions/json_data_oku.h"

namespace modes {

class SurvivalMod : public engine::Component, public progress::QuestionReshow {
 public:
  static constexpr int32_t kStartLives = 3;

  SurvivalMod();
  const char* typeName() const override { return "SurvivalMod"; }

  void SorulariEkle();
  void RasgeleSorularOlustur();
  void SoruSor();
  void ClassicModCevapla(int32_t TiklananKonum);
  void YanSonButtonA();
  void YanSonButtonB();
  void CevapButtonlarAC();
  void SahneTekrar();
  void GeriSahne();

  // The language changed in the settings panel: the next question, in the new language.
  void reshowInNewLanguage() override;

  // The last question answered (none before the first).
  const std::vector<AnsweredQuestion>& lastAnswered() const { return lastAnswered_; }

  // ---- References set when the scene is designed.
  engine::Ref<engine::Text> ClassicSoruTxt;
  engine::Ref<engine::Text> ClassicCevapAtxt, ClassicCevapBtxt, ClassicCevapCtxt, ClassicCevapDtxt;
  engine::Ref<engine::Text> SkorText;
  engine::Ref<engine::Text> OyunSonuSkorText;
  std::string ButtonOrjinal, ButtonDogru, ButtonYanlis;  // sprites
  std::vector<engine::ObjRef> CevapButtonlar;            // A-D: objects with a button and an image
  engine::ObjRef OyunSonu;
  // The end panel's review: the question that ended the game, the player's answer and the right one.
  ReviewRows Review;
  engine::ObjRef SoruSistemi;
  std::array<engine::ObjRef, kStartLives> Kalpler;

  // ---- Game state.
  engine::Ref<questions::JsonDataOku> Datam;
  int32_t Kalp = kStartLives;
  std::vector<int32_t> RasgeleSoruListem;  // this game's question numbers, shuffled
  int32_t SoruID = 0;
  bool OyunBitti = false;
  engine::ObjRef obje;
  std::vector<int32_t> SoruluIDList;
  int32_t toplamSoru = 240;
  int32_t kacdefa = 0;
  int32_t DogruCevapKonum = 0;
  int32_t toplamDogrum = 0;
  bool YuklenA = false;
  float ArtanmiktarA = 0.0f;

 protected:
  void onStart() override;
  void onFixedStep(double dt) override;

 private:
  void endGame();

  bool ended_ = false;                          // the end panel shows
  std::vector<AnsweredQuestion> lastAnswered_;  // the last question answered (none before the first)
};

}  // namespace modes
