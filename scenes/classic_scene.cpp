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
//   OyunZamanTxt                the countdown (its last five seconds in red, pulsing:
//                               Uyari, a CountdownWarning)
//   SoruZemin                   the question's panel
//     ClassicSoruTxt            the question
//     reportQuestion            "Report", shown during an answer's reveal (the report panel)
//   Buttonlar                   the answer buttons and jokers, hidden at the end
//     CevapButtonlar#0 .. #3    answers A-D (ClassicModCevapla(0..3)); labels ClassicCevapAtxt
//                               .. ClassicCevapDtxt, marks CevapIsaret#0 .. #3
//     AltinYokText              "Not enough gold", hidden at first
//     ZamanDolduTxt             "Time's up!", shown after a time-out until the next question
//     Sorugec, Eleme, ZamanDur  the jokers (BonusVer(1), (2), (3)); each with its icon
//                               (SorugecResim ..), caption (SorugecTxt ..), cost (SorugecBedel
//                               .. with the coin SorugecAltin ..) and the line shown in place of
//                               the caption the first time the jokers are offered (SorugecSatir
//                               .., JokerOffer on Isaretler)
//   OyunSonu                    the end panel: OyunSonuBaslik, SkorBaslik, SkorText (the score)
//                               and SkorToplam "/10", KazanilanAltin, EnIyiTxt, SahneTekrar,
//                               GeriSahne, showReview (see scenes/mode_parts.h)
//   Review                      the ten questions with the player's answers and the right ones:
//                               ReviewQuestions#0 .. #9, ReviewAnswers#0 .. #9, hideReview
//   NasilOynanir                the "how to play" card at the first entry (scenes/mode_parts.h);
//                               the countdown waits while it shows
//   Isaretler                   LookMarks and LockedLook (a locked joker is faded); Tuslar:
//                               KeyShortcuts (1-4, A-D, Enter)
//   Kamera                      SadeceKamera
#include "scenes/scene_builders.h"

#include <cmath>
#include <numbers>
#include <string>

#include "engine/runtime.h"
#include "engine/ui.h"
#include "keys/keys.h"
#include "modes/game_manager.h"
#include "modes/jokers.h"
#include "scenes/layout.h"
#include "scenes/mode_parts.h"
#include "scenes/text_slots.h"
#include "shell/oyun_dil_ayar.h"
#include "shell/scene_table.h"
#include "shell/text_ids.h"

namespace scenes {

namespace {

namespace tid = shell::text_id;

constexpr float kCountdownSize = 76.0f;

// The countdown in its last five seconds: red, and a pulse once a second (larger at each new
// second, back to its size within it). It reads the controller every frame; the controller
// only counts.
class CountdownWarning : public engine::Component {
 public:
  CountdownWarning() { enableHook(Hook::Frame); }
  const char* typeName() const override { return "CountdownWarning"; }
  engine::Ref<modes::GameManager> game;
  engine::Ref<engine::Text> display;

 protected:
  void onFrame(double) override {
    modes::GameManager* gm = game.get();
    engine::Text* t = display.get();
    if (!gm || !t) return;
    // `zaman` holds the second the display shows next: below 5 while it shows 5 down to 1.
    const bool warn = gm->countdownRunning() && !gm->YuklenA && gm->zaman < modes::GameManager::kWarningSeconds;
    if (warn && !warned_) secondStarted_ = runtime().time();
    if (warn && gm->zaman != lastSecond_) secondStarted_ = runtime().time();
    lastSecond_ = gm->zaman;
    warned_ = warn;
    if (!warn) {
      t->color = kGold;
      t->size = kCountdownSize;
      return;
    }
    const double into = std::fmod(runtime().time() - secondStarted_, 1.0);
    const float swell = static_cast<float>(std::max(0.0, 1.0 - into / 0.4));  // over the first 0.4 s
    t->color = engine::Color{1.0f, 0.35f, 0.30f, 1.0f};
    t->size = kCountdownSize * (1.0f + 0.18f * swell);
  }

 private:
  bool warned_ = false;
  int32_t lastSecond_ = 0;
  double secondStarted_ = 0.0;
};

// The first time the jokers are offered (the first question of the first classic game), each
// shows in place of its caption one line that says what it does and what it costs, until that
// question is answered. Stored as JokerTanitildi when they show.
class JokerOffer : public engine::Component {
 public:
  JokerOffer() { enableHook(Hook::Frame); }
  const char* typeName() const override { return "JokerOffer"; }
  engine::Ref<modes::GameManager> game;
  std::vector<std::pair<engine::ObjRef, engine::ObjRef>> captionsAndLines;

 protected:
  void onStart() override {
    auto& prefs = runtime().prefs();
    offering_ = prefs.getInt(keys::JokerTanitildi) == 0;
    if (offering_) prefs.setInt(keys::JokerTanitildi, 1);
    showLines(offering_);
  }
  void onFrame(double) override {
    if (!offering_) return;
    modes::GameManager* gm = game.get();
    if (gm && gm->SoruSayisi == 0) return;
    offering_ = false;
    showLines(false);
  }

 private:
  void showLines(bool lines) {
    for (auto& [caption, line] : captionsAndLines) {
      if (engine::Object* c = caption.get()) c->setShown(!lines);
      if (engine::Object* l = line.get()) l->setShown(lines);
    }
  }
  bool offering_ = false;
};

}  // namespace

void buildClassic(engine::Runtime& rt) {
  auto& kamera = rt.create("Kamera").add<shell::SadeceKamera>();
  engine::Object& isaretler = rt.create("Isaretler");
  auto& marks = isaretler.add<LookMarks>();
  auto& locked = isaretler.add<LockedLook>();
  auto& offer = isaretler.add<JokerOffer>();
  engine::Object& managerObject = rt.create("GameManager");
  auto& gm = managerObject.add<modes::GameManager>();
  engine::Ref<modes::GameManager> ref = &gm;
  offer.game = ref;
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
  engine::Object& zaman = addText(ust, "OyunZamanTxt", {210, 196, 300, 90}, "30", kCountdownSize, kGold);
  zaman.get<engine::Text>()->bold = true;
  gm.OyunZamanTxt = zaman.get<engine::Text>();
  auto& warning = rt.create("Uyari").add<CountdownWarning>();
  warning.game = ref;
  warning.display = zaman.get<engine::Text>();

  engine::Object& soruZemin = addImage(rt.create("SoruAlani"), "SoruZemin", {40, 300, 640, 262}, "ui/panel");
  gm.ClassicSoruTxt = addText(soruZemin, "ClassicSoruTxt", {28, 16, 584, 230}, "", 36).get<engine::Text>();
  // During the reveal of an answer, the question can be reported.
  engine::Object& reportNow = addButton(
      soruZemin, "reportQuestion", {520, 214, 110, 42}, "ui/button_normal", "",
      [ref, runtime = &rt] {
        // Named as the review will name it: its place in the game and its text.
        auto* g = ref.get();
        if (g && g->ClassicSoruTxt)
          openReportPanel(*runtime, g->MevcutSourID,
                          std::to_string(g->answered().size()) + ". " + g->ClassicSoruTxt->text);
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

  // The two notices share the line under the answers; they never show together (a time-out
  // ends the question, and with it what a refused joker said).
  engine::Object& altinYok =
      addSlotText(kamera.Textler, buttonlar, "AltinYokText", {60, 1038, 600, 40}, tid::kNotEnoughGold,
                  "Not enough gold", 32, engine::Color{1.0f, 0.55f, 0.55f, 1.0f});
  altinYok.hide();
  gm.AltinYokText = &altinYok;
  engine::Object& zamanDoldu = addSlotText(kamera.Textler, buttonlar, "ZamanDolduTxt", {60, 1034, 600, 46},
                                           tid::kTimesUp, "Time's up!", 38, engine::Color{1.0f, 0.55f, 0.55f, 1.0f});
  zamanDoldu.get<engine::Text>()->bold = true;
  zamanDoldu.hide();
  gm.timesUpNotice = &zamanDoldu;

  for (size_t i = 0; i < std::size(modes::kJokers); ++i) {
    const modes::Joker& j = modes::kJokers[i];
    // The icon and the cost side by side, the caption under them with room for two lines.
    const engine::Rect r{15.0f + static_cast<float>(i) * 235.0f, 1084, 220, 164};
    engine::Object& b = addImageButton(buttonlar, j.name, r, "", [ref, id = j.id] {
      if (auto* g = ref.get()) g->BonusVer(id);
    });
    b.get<engine::Image>()->color = kShade;
    const std::string name = j.name;
    addImage(b, name + "Resim", {18, 8, 76, 76}, j.icon);
    addImage(b, name + "Altin", {104, 28, 36, 36}, "ui/coin");
    engine::Object& cost = addText(b, name + "Bedel", {144, 20, 70, 52}, std::to_string(j.cost), 38, kGold);
    cost.get<engine::Text>()->align = engine::Align::Left;
    cost.get<engine::Text>()->bold = true;
    engine::Object& caption = addSlotText(kamera.Textler, b, name + "Txt", {6, 90, 208, 68}, j.caption, j.english, 26);
    engine::Object& line = addSlotText(kamera.Textler, b, name + "Satir", {4, 84, 212, 78}, j.offerLine, "", 19, kGold);
    line.get<shell::TextSlot>()->values = {std::to_string(j.cost)};
    line.hide();
    offer.captionsAndLines.push_back({&caption, &line});
    gm.BonusButton.push_back(&b);
    locked.watch(b);
  }

  EndPanel end = buildEndPanel(rt, kamera.Textler, "SkorText", EndLines::OutOfGoldAndBest, ref);
  gm.OyunSonu = end.panel;
  gm.SkorText = end.score;
  engine::Runtime* runtime = &rt;
  gm.Review = buildReviewPanel(rt, kamera.Textler, *end.panel, tid::kReviewTitle, modes::GameManager::kQuestionCount,
                               [ref, runtime](size_t row, const std::string& seen) {
                                 auto* g = ref.get();
                                 if (g && row < g->answered().size())
                                   openReportPanel(*runtime, g->answered()[row].number, seen);
                               });
  gm.outOfText = end.outOf;
  gm.goldEarnedLine = end.goldLine;
  gm.bestLine = end.bestLine;

  // The countdown waits while the first entry's card shows.
  engine::Object* card = buildHowToCard(rt, kamera.Textler, keys::ModeCard::Classic, tid::kTitleClassic, "Classic",
                                        tid::kHowClassic, [ref] {
                                          if (auto* g = ref.get()) g->resumeCountdown();
                                        });
  if (card) gm.holdCountdown();
  if (engine::Object* report = reportPanelOf(rt)) gm.holdsReveal.push_back(report);
  bindModeKeys(rt, answers, *end.replay, {card});
}

}  // namespace scenes
