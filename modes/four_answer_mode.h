// FourAnswerMode: what the classic and the survival controllers share. Both show a question
// with four answers laid out by the answer arrangement, lock the buttons at the answer, blink
// the right one (the right look, the normal look 0.3 s later, the right look again at 0.6 s)
// and reset every button two seconds of game time after the answer, counted on the fixed step;
// both end in a panel with a replay and a back control. Each controller says what an answer,
// the end of the reveal, replay and back mean for its game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/ui.h"
#include "questions/sorular.h"

namespace modes {

class FourAnswerMode : public engine::Component {
 public:
  FourAnswerMode();

  // The two delayed steps of the right answer's blink.
  void YanSonButtonA();
  void YanSonButtonB();
  // The end panel's controls.
  virtual void SahneTekrar() = 0;
  virtual void GeriSahne() = 0;

  // ---- References set when the scene is designed.
  engine::Ref<engine::Text> ClassicSoruTxt;
  engine::Ref<engine::Text> ClassicCevapAtxt, ClassicCevapBtxt, ClassicCevapCtxt, ClassicCevapDtxt;
  std::vector<engine::ObjRef> CevapButtonlar;            // A-D: objects with a button and an image
  std::string ButtonOrjinal, ButtonDogru, ButtonYanlis;  // sprites: normal, right, wrong

  // ---- State of the question on screen.
  int32_t DogruCevapKonum = 0;  // position 0-3 of the right answer
  bool YuklenA = false;         // the reveal after an answer is running
  float ArtanmiktarA = 0.0f;    // its progress, 0 to 1
  // Panels over the game (the report panel) during which the reveal waits: the next question,
  // and its countdown, come only once none of them shows.
  std::vector<engine::ObjRef> holdsReveal;

 protected:
  // Writes the question and its four answers for the right answer at `dogruKonum`.
  void showQuestion(const questions::Sorular& q, int32_t dogruKonum);
  // After an answer: the buttons lock, the right one blinks and the reveal starts.
  void startReveal();
  // Every fixed step: false until the reveal ends two seconds after the answer; in that step
  // every button is shown, usable and normal again and the controller goes on.
  bool revealEnds(double dt);
};

}  // namespace modes
