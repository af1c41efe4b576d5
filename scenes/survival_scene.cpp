// Scene "Survival": questions one after another until the third wrong answer. The controller
// SurvivalMod (modes/survival_mod.h) sits on the object named "GameManager"; this file builds
// what it reads and binds the controls to it. The texts come from the text table through the
// scene's SadeceKamera.
//
// Driver-visible names:
//   GameManager                 the controller's object
//   Baslik                      the title "Survival"
//   CanBaslik                   "Lives"
//   KalpBos#0 .. #2             the empty hearts, always shown
//     Kalpler#0 .. #2           the hearts, hidden as lives are lost (from #2 down to #0)
//   SkorBaslikOyun              "Score"
//   SkorText                    the running score
//   SoruSistemi                 the question area, hidden at the end
//     SoruZemin                 the question's panel
//       ClassicSoruTxt          the question
//     CevapButtonlar#0 .. #3    answers A-D (ClassicModCevapla(0..3)); labels ClassicCevapAtxt
//                               .. ClassicCevapDtxt, marks CevapIsaret#0 .. #3
//   OyunSonu                    the end panel: OyunSonuBaslik, SkorBaslik, OyunSonuSkorText,
//                               EnIyiTxt (a new best, or the best kept), SahneTekrar, GeriSahne
//                               (see scenes/mode_parts.h)
//   NasilOynanir                the "how to play" card at the first entry (scenes/mode_parts.h)
//   Isaretler                   LookMarks; Tuslar: KeyShortcuts (1-4, A-D, Enter)
//   Kamera                      SadeceKamera
#include "scenes/scene_builders.h"

#include <string>

#include "engine/runtime.h"
#include "engine/ui.h"
#include "keys/keys.h"
#include "modes/survival_mod.h"
#include "scenes/layout.h"
#include "scenes/mode_parts.h"
#include "scenes/text_slots.h"
#include "shell/oyun_dil_ayar.h"
#include "shell/scene_table.h"
#include "shell/text_ids.h"

namespace scenes {

void buildSurvival(engine::Runtime& rt) {
  namespace tid = shell::text_id;
  auto& kamera = rt.create("Kamera").add<shell::SadeceKamera>();
  auto& marks = rt.create("Isaretler").add<LookMarks>();
  auto& sm = rt.create("GameManager").add<modes::SurvivalMod>();
  engine::Ref<modes::SurvivalMod> ref = &sm;
  sm.ButtonOrjinal = kLookNormal;
  sm.ButtonDogru = kLookRight;
  sm.ButtonYanlis = kLookWrong;

  engine::Object& baslik = place(rt.create("Baslik"), {240, 22, 400, 64});
  baslik.add<engine::Text>("Survival", 44.0f, kGold).bold = true;
  translate(kamera.Textler, baslik, shell::scene::titleOf(shell::scene::kSurvival));

  engine::Object& ust = place(rt.create("Durum"), {0, 0, engine::kCanvasWidth, 300});
  addSlotText(kamera.Textler, ust, "CanBaslik", {40, 110, 260, 40}, tid::kLives, "Lives", 32);
  for (size_t i = 0; i < sm.Kalpler.size(); ++i) {
    const std::string n = "#" + std::to_string(i);
    engine::Object& bos =
        addImage(ust, "KalpBos" + n, {58.0f + static_cast<float>(i) * 78.0f, 156, 70, 70}, "ui/heart_empty");
    sm.Kalpler[i] = &addImage(bos, "Kalpler" + n, {0, 0, 70, 70}, "ui/heart_full");
  }
  addSlotText(kamera.Textler, ust, "SkorBaslikOyun", {420, 110, 260, 40}, tid::kScore, "Score", 32);
  engine::Object& skor = addText(ust, "SkorText", {420, 148, 260, 90}, "0", 72, kGold);
  skor.get<engine::Text>()->bold = true;
  sm.SkorText = skor.get<engine::Text>();

  engine::Object& sistem = place(rt.create("SoruSistemi"), {0, 0, engine::kCanvasWidth, engine::kCanvasHeight});
  sm.SoruSistemi = &sistem;
  engine::Object& soruZemin = addImage(sistem, "SoruZemin", {40, 290, 640, 300}, "ui/panel");
  sm.ClassicSoruTxt = addText(soruZemin, "ClassicSoruTxt", {28, 16, 584, 268}, "", 38).get<engine::Text>();
  // During the reveal of an answer, the question can be reported.
  engine::Object& reportNow = addButton(
      soruZemin, "reportQuestion", {520, 252, 110, 42}, "ui/button_normal", "",
      [ref, runtime = &rt] {
        auto* s = ref.get();
        if (s && !s->lastAnswered().empty() && s->ClassicSoruTxt)
          openReportPanel(*runtime, s->lastAnswered().front().number, s->ClassicSoruTxt->text);
      },
      20);
  translate(kamera.Textler, *reportNow.child(0), tid::kReport);
  reportNow.add<ShownWhile>([ref] {
    auto* s = ref.get();
    return s && s->YuklenA;
  });
  reportNow.hide();
  const AnswerButtons answers = buildAnswerButtons(sistem, 640, marks, [ref](int i) {
    if (auto* s = ref.get()) s->ClassicModCevapla(i);
  });
  sm.CevapButtonlar = answers.buttons;
  sm.ClassicCevapAtxt = answers.labels[0];
  sm.ClassicCevapBtxt = answers.labels[1];
  sm.ClassicCevapCtxt = answers.labels[2];
  sm.ClassicCevapDtxt = answers.labels[3];

  EndPanel end = buildEndPanel(rt, kamera.Textler, "OyunSonuSkorText", EndLines::Best, ref);
  sm.OyunSonu = end.panel;
  sm.Review = buildReviewPanel(rt, kamera.Textler, *end.panel, tid::kEndingQuestion, 1,
                               [ref, runtime = &rt](size_t, const std::string& seen) {
                                 auto* s = ref.get();
                                 if (s && !s->lastAnswered().empty())
                                   openReportPanel(*runtime, s->lastAnswered().front().number, seen);
                               });
  sm.OyunSonuSkorText = end.score;
  sm.bestLine = end.bestLine;
  engine::Object* card =
      buildHowToCard(rt, kamera.Textler, keys::ModeCard::Survival, tid::kTitleSurvival, "Survival", tid::kHowSurvival);
  if (engine::Object* report = reportPanelOf(rt)) sm.holdsReveal.push_back(report);
  bindModeKeys(rt, answers, *end.replay, {card});
}

}  // namespace scenes
