// Scene "Classic": a classic game of ten questions. The controller GameManager
// (modes/game_manager.h) sits on the object named "GameManager"; this file builds what it
// reads and binds the controls to it. The texts come from the text table through the
// scene's SadeceKamera.
//
// Driver-visible names:
//   GameManager                 the controller's object
//   Baslik                      the title "Classic"
//   DurumResimBar#0 .. #9       the progress bar, one image per question in asking order,
//                               each with its mark DurumIsaret#0 .. #9 (a tick or a cross)
//   ZamanBaslik                 "Time"
//   OyunZamanTxt                the countdown
//   SoruZemin                   the question's panel
//     ClassicSoruTxt            the question
//     reportQuestion            "Report", shown during an answer's reveal (the report panel)
//   Buttonlar                   the answer buttons and jokers, hidden at the end
//     CevapButtonlar#0 .. #3    answers A-D (ClassicModCevapla(0..3)); labels ClassicCevapAtxt
//                               .. ClassicCevapDtxt, marks CevapIsaret#0 .. #3
//     AltinYokText              "Not enough gold", hidden at first
//     Sorugec, Eleme, ZamanDur  the jokers (BonusVer(1), (2), (3)); each with its icon
//                               (SorugecResim ..), caption (SorugecTxt ..) and cost
//                               (SorugecBedel .. with the coin SorugecAltin ..)
//   OyunSonu                    the end panel: OyunSonuBaslik, SkorBaslik, SkorText (the score),
//                               SahneTekrar, GeriSahne, showReview (see scenes/mode_parts.h)
//   Review                      the ten questions with the player's answers and the right ones:
//                               ReviewQuestions#0 .. #9, ReviewAnswers#0 .. #9, hideReview
//   Isaretler                   LookMarks and LockedLook (a locked joker is faded); Tuslar:
//                               KeyShortcuts (1-4, A-D, Enter)
//   Kamera                      SadeceKamera
#include "scenes/scene_builders.h"

#include <string>

#include "engine/runtime.h"
#include "engine/ui.h"
#include "modes/game_manager.h"
#include "scenes/layout.h"
#include "scenes/mode_parts.h"
#include "scenes/text_slots.h"
#include "shell/oyun_dil_ayar.h"
#include "shell/scene_table.h"
#include "shell/sesler.h"
#include "shell/text_ids.h"

namespace scenes {

namespace {

namespace tid = shell::text_id;

struct JokerLayout {
  const char* name;
  int32_t bonusId;
  int32_t cost;
  const char* icon;
  int32_t caption;
  const char* english;
};

constexpr JokerLayout kJokers[] = {
    {"Sorugec", 1, modes::GameManager::kSorugecCost, "ui/joker_skip", tid::kSkip, "Skip"},
    {"Eleme", 2, modes::GameManager::kElemeCost, "ui/joker_fifty", tid::kFiftyFifty, "50/50"},
    {"ZamanDur", 3, modes::GameManager::kZamanDurCost, "ui/joker_time", tid::kStopClock, "Stop the clock"},
};

}  // namespace

void buildClassic(engine::Runtime& rt) {
  auto& kamera = rt.create("Kamera").add<shell::SadeceKamera>();
  engine::Object& isaretler = rt.create("Isaretler");
  auto& marks = isaretler.add<LookMarks>();
  auto& locked = isaretler.add<LockedLook>();
  engine::Object& managerObject = rt.create("GameManager");
  auto& gm = managerObject.add<modes::GameManager>();
  engine::Ref<modes::GameManager> ref = &gm;
  gm.ButtonOrjinal = kLookNormal;
  gm.ButtonDogru = kLookRight;
  gm.ButtonYanlis = kLookWrong;

  engine::Object& baslik = place(rt.create("Baslik"), {240, 22, 400, 64});
  baslik.add<engine::Text>("Classic", 44.0f, kGold).bold = true;
  translate(kamera.Textler, baslik, shell::scene::titleOf(shell::scene::kClassic));

  engine::Object& ust = place(rt.create("Durum"), {0, 0, engine::kCanvasWidth, 300});
  for (int i = 0; i < modes::GameManager::kQuestionCount; ++i) {
    const std::string n = "#" + std::to_string(i);
    engine::Object& img =
        addImage(ust, "DurumResimBar" + n, {63.0f + static_cast<float>(i) * 60.0f, 104, 54, 44}, kLookNormal);
    engine::Object& mark = addImage(img, "DurumIsaret" + n, {11, 6, 32, 32}, kMarkRight);
    marks.watch(*img.get<engine::Image>(), mark);
    gm.DurumResimBar.push_back(img.get<engine::Image>());
  }
  addSlotText(kamera.Textler, ust, "ZamanBaslik", {210, 160, 300, 40}, tid::kTime, "Time", 30);
  engine::Object& zaman = addText(ust, "OyunZamanTxt", {210, 196, 300, 90}, "30", 76, kGold);
  zaman.get<engine::Text>()->bold = true;
  gm.OyunZamanTxt = zaman.get<engine::Text>();

  engine::Object& soruZemin = addImage(rt.create("SoruAlani"), "SoruZemin", {40, 300, 640, 262}, "ui/panel");
  gm.ClassicSoruTxt = addText(soruZemin, "ClassicSoruTxt", {28, 16, 584, 230}, "", 36).get<engine::Text>();
  // During the reveal of an answer, the question can be reported.
  engine::Object& reportNow = addButton(
      soruZemin, "reportQuestion", {520, 214, 110, 42}, "ui/button_normal", "",
      [ref, runtime = &rt] {
        if (auto* g = ref.get()) openReportPanel(*runtime, g->MevcutSourID);
      },
      20);
  translate(kamera.Textler, *reportNow.child(0), tid::kReport);
  reportNow.add<ShownWhile>([ref] {
    auto* g = ref.get();
    return g && g->YuklenA;
  });
  reportNow.hide();

  engine::Object& buttonlar = place(rt.create("Buttonlar"), {0, 0, engine::kCanvasWidth, engine::kCanvasHeight});
  gm.Buttonlar = &buttonlar;
  const AnswerButtons answers = buildAnswerButtons(buttonlar, 580, marks, [ref](int i) {
    if (auto* g = ref.get()) g->ClassicModCevapla(i);
  });
  gm.CevapButtonlar = answers.buttons;
  gm.ClassicCevapAtxt = answers.labels[0];
  gm.ClassicCevapBtxt = answers.labels[1];
  gm.ClassicCevapCtxt = answers.labels[2];
  gm.ClassicCevapDtxt = answers.labels[3];

  engine::Object& altinYok =
      addSlotText(kamera.Textler, buttonlar, "AltinYokText", {60, 1038, 600, 40}, tid::kNotEnoughGold,
                  "Not enough gold", 32, engine::Color{1.0f, 0.55f, 0.55f, 1.0f});
  altinYok.hide();
  gm.AltinYokText = &altinYok;

  for (size_t i = 0; i < std::size(kJokers); ++i) {
    const JokerLayout& j = kJokers[i];
    // The icon and the cost side by side, the caption under them with room for two lines.
    const engine::Rect r{15.0f + static_cast<float>(i) * 235.0f, 1084, 220, 164};
    engine::Object& b = addImageButton(buttonlar, j.name, r, "", [ref, id = j.bonusId] {
      if (auto* g = ref.get()) g->BonusVer(id);
    });
    b.get<engine::Image>()->color = kShade;
    const std::string name = j.name;
    addImage(b, name + "Resim", {18, 8, 76, 76}, j.icon);
    addImage(b, name + "Altin", {104, 28, 36, 36}, "ui/coin");
    engine::Object& cost = addText(b, name + "Bedel", {144, 20, 70, 52}, std::to_string(j.cost), 38, kGold);
    cost.get<engine::Text>()->align = engine::Align::Left;
    cost.get<engine::Text>()->bold = true;
    addSlotText(kamera.Textler, b, name + "Txt", {6, 90, 208, 68}, j.caption, j.english, 26);
    gm.BonusButton.push_back(&b);
    locked.watch(b);
  }

  EndPanel end = buildEndPanel(
      rt, kamera.Textler, "SkorText",
      [ref] {
        shell::Sesler::SesOynat(shell::kSoundClick);
        if (auto* g = ref.get()) g->SahneTekrar();
      },
      [ref] {
        shell::Sesler::SesOynat(shell::kSoundClick);
        if (auto* g = ref.get()) g->GeriSahne();
      });
  gm.OyunSonu = end.panel;
  gm.SkorText = end.score;
  engine::Runtime* runtime = &rt;
  gm.Review = buildReviewPanel(rt, kamera.Textler, *end.panel, tid::kReviewTitle, modes::GameManager::kQuestionCount,
                               [ref, runtime](size_t row) {
                                 auto* g = ref.get();
                                 if (g && row < g->answered().size())
                                   openReportPanel(*runtime, g->answered()[row].number);
                               });
  bindModeKeys(rt, answers, *end.replay);
}

}  // namespace scenes
