// Pieces shared by the mode screens (see mode_parts.h).
#include "scenes/mode_parts.h"

#include "engine/runtime.h"
#include "scenes/layout.h"
#include "services/name_panel.h"
#include "services/report_panel.h"
#include "shell/persistence.h"
#include "shell/sesler.h"
#include "shell/text_ids.h"

namespace scenes {

namespace {
namespace tid = shell::text_id;
constexpr const char* kLabelNames[] = {"ClassicCevapAtxt", "ClassicCevapBtxt", "ClassicCevapCtxt", "ClassicCevapDtxt"};
// The end panel's three controls (the review's, replay, back), one under the other.
constexpr float kEndControlsTop = 604;
constexpr float kEndControlStep = 124;
}  // namespace

// Runs once at start and then every frame. A pair whose look or mark no longer exists is skipped
// but stays in the list.
void LookMarks::update() {
  for (auto& [lookRef, markRef] : marks_) {
    engine::Image* look = lookRef.get();
    engine::Object* mark = markRef.get();
    if (!look || !mark) continue;
    const bool right = look->sprite == kLookRight, wrong = look->sprite == kLookWrong;
    mark->setShown(right || wrong);
    // Written only when it changes: most frames show the marks they showed before.
    const char* want = right ? kMarkRight : kMarkWrong;
    // A neutral look also selects the cross here, but its mark has just been hidden. When the look
    // turns right, the same pass shows the mark and swaps in the tick.
    if (auto* img = mark->get<engine::Image>(); img && img->sprite != want) img->sprite = want;
  }
}

void LockedLook::update() {
  constexpr float kLockedAlpha = 0.4f;
  for (auto& ref : buttons_) {
    engine::Object* button = ref.get();
    if (!button) continue;
    const auto* b = button->get<engine::Button>();
    // An object without a Button counts as unlocked. The alpha is rewritten on each update, so a
    // different alpha set elsewhere on these children does not last.
    const float alpha = b && !b->usable ? kLockedAlpha : 1.0f;
    // The button's own picture is its background; what it shows sits in its children.
    for (const auto& child : button->children()) {
      if (auto* img = child->get<engine::Image>()) img->color.a = alpha;
      if (auto* txt = child->get<engine::Text>()) txt->color.a = alpha;
    }
  }
}

void KeyShortcuts::onFrame(double) {
  for (const auto& ref : modals)
    if (engine::Object* m = ref.get(); m && m->shown()) return;
  auto& input = runtime().input();
  for (auto& [key, button] : keys_)
    if (input.wentDown(key)) input.queuePress(button);
}

AnswerButtons buildAnswerButtons(engine::Object& parent, float top, LookMarks& marks,
                                 const std::function<void(int)>& answer) {
  AnswerButtons out;
  for (int i = 0; i < 4; ++i) {
    const std::string n = "#" + std::to_string(i);
    engine::Object& b = addButton(
        parent, "CevapButtonlar" + n, {60, top + static_cast<float>(i) * 116.0f, 600, 100}, kLookNormal, "",
        [answer, i] { answer(i); }, 32);
    engine::Object& label = *b.child(0);
    label.setName(kLabelNames[i]);
    label.rect = {24, 0, 500, 100};
    engine::Object& mark = addImage(b, "CevapIsaret" + n, {534, 22, 56, 56}, kMarkRight);
    marks.watch(*b.get<engine::Image>(), mark);
    out.buttons.push_back(&b);
    out.labels[static_cast<size_t>(i)] = label.get<engine::Text>();
  }
  return out;
}

namespace {

// "7/10" centred on the panel as one text, though the score and "/10" are two: the score ends
// and "/10" starts where the pair's middle falls on `centre`. The game's face draws every digit
// at one width and "/" at about half of it, so the characters' counts place the split.
class ScoreBesideOutOf : public engine::Component {
 public:
  ScoreBesideOutOf(engine::Ref<engine::Text> score, engine::Ref<engine::Text> outOf, float centre)
      : score_(std::move(score)), outOf_(std::move(outOf)), centre_(centre) {
    enableHook(Hook::Frame);
  }
  const char* typeName() const override { return "ScoreBesideOutOf"; }

 protected:
  void onFrame(double) override {
    engine::Text* score = score_.get();
    engine::Text* outOf = outOf_.get();
    if (!score || !outOf || !object().shown()) return;
    const float left = digits(score->text), right = digits(outOf->text);
    const float split = centre_ + (left - right) / 2.0f * kDigitWidth * score->size;
    score->object().rect.x = split - score->object().rect.w;
    outOf->object().rect.x = split;
  }

 private:
  static constexpr float kDigitWidth = 0.7f;  // of the text's size, in the bold face
  static float digits(const std::string& text) {
    float n = 0;
    for (char c : text) n += c == '/' ? 0.52f : 1.0f;
    return n;
  }
  engine::Ref<engine::Text> score_, outOf_;
  float centre_;
};

}  // namespace

EndPanel buildEndPanel(engine::Runtime& rt, SlotList& slots, const std::string& scoreName, EndLines lines,
                       const engine::Ref<modes::FourAnswerMode>& mode) {
  EndPanel out;
  engine::Object& panel = place(rt.create("OyunSonu"), {0, 0, engine::kCanvasWidth, engine::kCanvasHeight});
  panel.layer = 5;  // over the game, under the persistent gold display and settings
  panel.hide();
  // The shade takes the taps that miss the panel, as the settings panel's does.
  addImage(panel, "OyunSonuPerde", {0, 0, engine::kCanvasWidth, engine::kCanvasHeight}, "", kShade)
      .add<engine::Button>([] {});
  // From the top: the title, the score and its lines, then three controls of one size: the
  // review's (buildReviewPanel), replay and back.
  addImage(panel, "OyunSonuDolgu", {70, 230, 580, 760}, "", kNavy);  // the question does not show through
  addImage(panel, "OyunSonuZemin", {60, 220, 600, 780}, "ui/panel");
  addSlotText(slots, panel, "OyunSonuBaslik", {90, 250, 540, 90}, tid::kGameOver, "Game over", 58, kGold)
      .get<engine::Text>()
      ->bold = true;
  addSlotText(slots, panel, "SkorBaslik", {90, 346, 540, 56}, tid::kScore, "Score", 40);
  const bool outOf = lines == EndLines::OutOfGoldAndBest;
  // With "/10" beside it, the score ends at the middle and the count starts there: "7/10".
  engine::Object& score = addText(
      panel, scoreName, outOf ? engine::Rect{90, 392, 270, 120} : engine::Rect{90, 392, 540, 120}, "0", 110, kGold);
  score.get<engine::Text>()->bold = true;
  if (outOf) {
    score.get<engine::Text>()->align = engine::Align::Right;
    engine::Object& toplam = addText(panel, "SkorToplam", {360, 392, 270, 120}, "/10", 110, kGold);
    toplam.get<engine::Text>()->align = engine::Align::Left;
    toplam.get<engine::Text>()->bold = true;
    out.outOf = toplam.get<engine::Text>();
    panel.add<ScoreBesideOutOf>(score.get<engine::Text>(), out.outOf, engine::kCanvasWidth / 2.0f);
    engine::Object& gold =
        addSlotText(slots, panel, "KazanilanAltin", {90, 512, 540, 40}, tid::kGoldEarned, "Gold earned: 0", 32, kGold);
    out.goldLine = gold.get<shell::TextSlot>();
  }
  engine::Object& best =
      addSlotText(slots, panel, "EnIyiTxt", {90, outOf ? 552.0f : 516.0f, 540, 40}, tid::kBestScore, "", 32);
  out.bestLine = best.get<shell::TextSlot>();
  engine::Object& again = addButton(
      panel, "SahneTekrar", {160, kEndControlsTop + kEndControlStep, 400, 100}, "ui/button_menu", "Play again",
      [mode] {
        shell::Sesler::SesOynat(shell::kSoundClick);
        if (auto* m = mode.get()) m->SahneTekrar();
      },
      40);
  translate(slots, *again.child(0), tid::kPlayAgain);
  engine::Object& geri = addButton(
      panel, "GeriSahne", {160, kEndControlsTop + 2 * kEndControlStep, 400, 100}, "ui/button_menu", "Back",
      [mode] {
        shell::Sesler::SesOynat(shell::kSoundClick);
        if (auto* m = mode.get()) m->GeriSahne();
      },
      40);
  translate(slots, *geri.child(0), tid::kBack);
  out.panel = &panel;
  out.replay = &again;
  out.score = score.get<engine::Text>();
  return out;
}

void openReportPanel(engine::Runtime& rt, int32_t number, std::string seen) {
  if (engine::Object* sistem = rt.findByTag(shell::kPersistentTag))
    if (auto* panel = sistem->get<services::ReportPanel>()) panel->openReport(number, std::move(seen));
}

engine::Object* reportPanelOf(engine::Runtime& rt) {
  engine::Object* sistem = rt.findByTag(shell::kPersistentTag);
  auto* panel = sistem ? sistem->get<services::ReportPanel>() : nullptr;
  return panel ? panel->Panel.get() : nullptr;
}

modes::ReviewRows buildReviewPanel(engine::Runtime& rt, SlotList& slots, engine::Object& endPanel, int32_t titleRow,
                                   size_t rows,
                                   const std::function<void(size_t row, const std::string& seen)>& report) {
  modes::ReviewRows out;
  engine::Object& panel = place(rt.create("Review"), {0, 0, engine::kCanvasWidth, engine::kCanvasHeight});
  panel.layer = 6;  // over the end panel, under the persistent gold display and settings
  panel.hide();
  out.panel = &panel;
  addImage(panel, "ReviewShade", {0, 0, engine::kCanvasWidth, engine::kCanvasHeight}, "", kShade)
      .add<engine::Button>([] {});
  addImage(panel, "ReviewFill", {30, 110, 660, 1060}, "", kNavy);
  addImage(panel, "ReviewBack", {20, 100, 680, 1080}, "ui/panel");
  addSlotText(slots, panel, "ReviewTitle", {50, 120, 620, 70}, titleRow, "", 44, kGold).get<engine::Text>()->bold =
      true;
  // Ten rows fit between the title and the close control: a question on up to two lines,
  // and its answer line.
  const float rowHeight = rows > 1 ? 86.0f : 300.0f;
  for (size_t i = 0; i < rows; ++i) {
    const float y = 200.0f + static_cast<float>(i) * rowHeight;
    engine::Object& q = addText(panel, "ReviewQuestions#" + std::to_string(i), {50, y, 520, rowHeight * 0.55f}, "",
                                rows > 1 ? 21.0f : 34.0f);
    q.get<engine::Text>()->align = engine::Align::Left;
    engine::Ref<engine::Text> seen = q.get<engine::Text>();
    engine::Object& flag = addButton(
        panel, "ReviewReport#" + std::to_string(i), {580, y + 6, 100, 40}, "ui/button_normal", "",
        [report, i, seen] {
          shell::Sesler::SesOynat(shell::kSoundClick);
          if (report) report(i, seen ? seen->text : std::string());
        },
        18);
    translate(slots, *flag.child(0), tid::kReport);
    engine::Object& a = addText(panel, "ReviewAnswers#" + std::to_string(i),
                                {50, y + rowHeight * 0.55f, 630, rowHeight * 0.4f}, "", rows > 1 ? 20.0f : 30.0f);
    a.get<engine::Text>()->align = engine::Align::Left;
    out.questions.push_back(q.get<engine::Text>());
    out.answers.push_back(a.get<engine::Text>());
  }
  engine::ObjRef panelRef = &panel;
  engine::Object& close = addButton(
      panel, "hideReview", {210, 1080, 300, 80}, "ui/button_menu", "",
      [panelRef] {
        shell::Sesler::SesOynat(shell::kSoundClick);
        if (panelRef) panelRef->hide();
      },
      36);
  translate(slots, *close.child(0), tid::kClose);
  // As large as replay and back under it, and captioned with the title of the panel it opens.
  engine::Object& open = addButton(
      endPanel, "showReview", {160, kEndControlsTop, 400, 100}, "ui/button_menu", "",
      [panelRef] {
        shell::Sesler::SesOynat(shell::kSoundClick);
        if (panelRef) panelRef->show();
      },
      36);
  // Inside the button's frame: a title on two lines ("The question that ended the game") is
  // drawn smaller to fit there.
  open.child(0)->rect = {24, 10, 352, 80};
  translate(slots, *open.child(0), titleRow);
  return out;
}

void bindModeKeys(engine::Runtime& rt, const AnswerButtons& answers, engine::Object& replay,
                  std::initializer_list<engine::Object*> covers) {
  auto& keys = rt.create("Tuslar").add<KeyShortcuts>();
  constexpr engine::Key digits[] = {engine::Key::Digit1, engine::Key::Digit2, engine::Key::Digit3, engine::Key::Digit4};
  constexpr engine::Key letters[] = {engine::Key::A, engine::Key::B, engine::Key::C, engine::Key::D};
  for (size_t i = 0; i < answers.buttons.size() && i < 4; ++i)
    if (engine::Object* b = answers.buttons[i].get()) {
      keys.bind(digits[i], *b);
      keys.bind(letters[i], *b);
    }
  keys.bind(engine::Key::Enter, replay);
  if (engine::Object* sistem = rt.findByTag(shell::kPersistentTag)) {
    keys.modals.push_back(sistem->child(2));
    if (auto* names = sistem->get<services::NamePanel>()) keys.modals.push_back(names->Panel);
  }
  if (engine::Object* report = reportPanelOf(rt)) keys.modals.push_back(report);
  for (engine::Object* cover : covers)
    if (cover) keys.modals.push_back(cover);
}

engine::Object* buildHowToCard(engine::Runtime& rt, SlotList& slots, keys::ModeCard mode, int32_t title,
                               const char* englishTitle, int32_t rules, std::function<void()> closed) {
  auto& prefs = rt.prefs();
  const int32_t shown = prefs.getInt(keys::NasilOynanir);
  const auto bit = static_cast<int32_t>(mode);
  if (shown & bit) return nullptr;
  // Marked when it shows, as the first-run language panel is: a game closed on the card does
  // not show it again.
  prefs.setInt(keys::NasilOynanir, shown | bit);

  engine::Object& card = place(rt.create("NasilOynanir"), {0, 0, engine::kCanvasWidth, engine::kCanvasHeight});
  card.layer = 6;  // over the game and its end panel, under the persistent settings
  addImage(card, "NasilOynanirPerde", {0, 0, engine::kCanvasWidth, engine::kCanvasHeight}, "", kShade)
      .add<engine::Button>([] {});
  addImage(card, "NasilOynanirDolgu", {50, 190, 620, 880}, "", kNavy);
  addImage(card, "NasilOynanirZemin", {40, 180, 640, 900}, "ui/panel");
  addSlotText(slots, card, "NasilOynanirBaslik", {70, 220, 580, 70}, tid::kHowToPlay, "How to play", 52, kGold)
      .get<engine::Text>()
      ->bold = true;
  addSlotText(slots, card, "NasilOynanirMod", {70, 296, 580, 56}, title, englishTitle, 40);
  addSlotText(slots, card, "NasilOynanirMetin", {80, 372, 560, 520}, rules, "", 34);
  engine::ObjRef self = &card;
  engine::Object& tamam = addButton(
      card, "NasilOynanirTamam", {160, 920, 400, 110}, "ui/button_menu", "Got it",
      [self, closed = std::move(closed)] {
        shell::Sesler::SesOynat(shell::kSoundClick);
        if (engine::Object* c = self.get()) c->hide();
        if (closed) closed();
      },
      44);
  translate(slots, *tamam.child(0), tid::kGotIt);
  return &card;
}

}  // namespace scenes
