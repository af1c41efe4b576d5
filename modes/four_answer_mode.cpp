// What the classic and survival controllers share (see four_answer_mode.h).
#include "modes/four_answer_mode.h"

#include "modes/answer_buttons.h"
#include "questions/answer_layout.h"

namespace modes {

FourAnswerMode::FourAnswerMode() {
  expose("DogruCevapKonum", [this] { return DogruCevapKonum; });
  expose("YuklenA", [this] { return YuklenA; });
  expose("ArtanmiktarA", [this] { return ArtanmiktarA; });
  expose("ButtonOrjinal", [this] { return ButtonOrjinal; });
  expose("ButtonDogru", [this] { return ButtonDogru; });
  expose("ButtonYanlis", [this] { return ButtonYanlis; });
}

// Label i takes text i, so dogruKonum 2 puts the right answer on the third label, C. A label that
// is not set is skipped.
void FourAnswerMode::showQuestion(const questions::Sorular& q, int32_t dogruKonum) {
  if (ClassicSoruTxt) ClassicSoruTxt->text = q.SoruTxt;
  const auto texts = questions::answerTexts(q, dogruKonum);
  engine::Ref<engine::Text>* labels[] = {&ClassicCevapAtxt, &ClassicCevapBtxt, &ClassicCevapCtxt, &ClassicCevapDtxt};
  for (size_t i = 0; i < texts.size(); ++i)
    if (auto* t = labels[i]->get()) t->text = texts[i];
}

// The caller gives the right button its look first; the blink only takes it away and puts it back.
// Both steps read DogruCevapKonum when they run, so it has to stay the same until they are done.
void FourAnswerMode::startReveal() {
  setUsable(CevapButtonlar, false);
  callLater(kBlinkStep, [this] { YanSonButtonA(); });
  YuklenA = true;
}

void FourAnswerMode::YanSonButtonA() {
  setLook(CevapButtonlar, DogruCevapKonum, ButtonOrjinal);
  callLater(kBlinkStep, [this] { YanSonButtonB(); });
}

void FourAnswerMode::YanSonButtonB() { setLook(CevapButtonlar, DogruCevapKonum, ButtonDogru); }

bool FourAnswerMode::revealEnds(double dt) {
  if (!YuklenA) return false;
  // Returns before anything is added, so the reveal keeps its progress under an open panel and
  // goes on from there.
  for (const auto& panel : holdsReveal)
    if (const engine::Object* p = panel.get(); p && p->shown()) return false;
  // A step of 0.02 s adds 0.01, so the limit is passed after about a hundred steps.
  ArtanmiktarA += static_cast<float>(dt) * kRevealRate;
  if (ArtanmiktarA <= 1.0f) return false;
  // Cleared before returning true, so the end is reported once per answer and the controller can
  // take the next one.
  YuklenA = false;
  ArtanmiktarA = 0.0f;
  resetButtons(CevapButtonlar, ButtonOrjinal);
  return true;
}

}  // namespace modes
