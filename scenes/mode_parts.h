// Pieces that the screens of the single-player modes share: the question panel, the four
// answer buttons with their letters and marks, the end panel, and three small scene components,
// one that shows a tick or a cross beside every right or wrong look (so right and wrong do not
// rest on colour alone), one that fades a locked joker, and one that lets a desktop keyboard
// press the answer and replay buttons.
//
// Driver-visible names made here (the scene file lists them again with its own):
//   CevapButtonlar#0 .. #3   the answer buttons A-D, labels ClassicCevapAtxt .. ClassicCevapDtxt,
//                            each with its mark CevapIsaret#0 .. #3
//   OyunSonu                 the end panel (hidden): OyunSonuPerde, OyunSonuDolgu, OyunSonuZemin,
//                            OyunSonuBaslik "Game over", SkorBaslik "Score", the score text
//                            (named by the scene) with SkorToplam "/10" beside it (classic),
//                            KazanilanAltin "Gold earned: 14" (classic), EnIyiTxt "New best!"
//                            or "Best: 12", SahneTekrar (SahneTekrarTxt "Play again"),
//                            GeriSahne (GeriSahneTxt "Back")
//   NasilOynanir             the "how to play" card (first entry only): NasilOynanirPerde,
//                            NasilOynanirZemin, NasilOynanirBaslik "How to play",
//                            NasilOynanirMod (the mode), NasilOynanirMetin (the rules),
//                            NasilOynanirTamam (NasilOynanirTamamTxt "Got it")
//   Tuslar                   KeyShortcuts (the scene makes Isaretler, its LookMarks)
//   Review                   the review of the answers (hidden): ReviewShade, ReviewFill,
//                            ReviewBack, ReviewTitle, ReviewQuestions#i, ReviewAnswers#i,
//                            hideReview; its opener showReview on the end panel
#pragma once

#include <array>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/ui.h"
#include "keys/keys.h"
#include "modes/answer_review.h"
#include "modes/four_answer_mode.h"
#include "scenes/text_slots.h"

namespace scenes {

// The three looks of the answer buttons and progress images, and the two marks.
inline constexpr const char* kLookNormal = "ui/button_normal";
inline constexpr const char* kLookRight = "ui/button_right";
inline constexpr const char* kLookWrong = "ui/button_wrong";
inline constexpr const char* kMarkRight = "ui/mark_right";
inline constexpr const char* kMarkWrong = "ui/mark_wrong";

// Shows each mark while its look is the right or the wrong one, with the matching picture;
// hides it otherwise. It reads the looks every frame: the controllers only set looks.
class LookMarks : public engine::Component {
 public:
  LookMarks() { enableHook(Hook::Frame); }
  const char* typeName() const override { return "LookMarks"; }
  void watch(engine::Image& look, engine::Object& mark) { marks_.push_back({&look, &mark}); }
  void update();

 protected:
  void onStart() override { update(); }
  void onFrame(double) override { update(); }

 private:
  std::vector<std::pair<engine::Ref<engine::Image>, engine::ObjRef>> marks_;
};

// Shows a button that cannot be pressed (a joker used or refused on this question) faded:
// its pictures and texts are drawn at part strength while it is locked.
class LockedLook : public engine::Component {
 public:
  LockedLook() { enableHook(Hook::Frame); }
  const char* typeName() const override { return "LockedLook"; }
  void watch(engine::Object& button) { buttons_.push_back(&button); }
  void update();

 protected:
  void onStart() override { update(); }
  void onFrame(double) override { update(); }

 private:
  std::vector<engine::ObjRef> buttons_;
};

// Keys that press buttons as a tap would (only a shown, usable button is pressed), except while
// the settings panel or a card over the game is open.
class KeyShortcuts : public engine::Component {
 public:
  KeyShortcuts() { enableHook(Hook::Frame); }
  const char* typeName() const override { return "KeyShortcuts"; }
  void bind(engine::Key key, engine::Object& button) { keys_.push_back({key, &button}); }
  std::vector<engine::ObjRef> modals;  // while one of these shows, keys press nothing

 protected:
  void onFrame(double) override;

 private:
  std::vector<std::pair<engine::Key, engine::ObjRef>> keys_;
};

struct AnswerButtons {
  std::vector<engine::ObjRef> buttons;              // A-D
  std::array<engine::Ref<engine::Text>, 4> labels;  // ClassicCevapAtxt .. ClassicCevapDtxt
};

// The four answer buttons under `parent`, from `top` down, each bound to `answer(i)`.
AnswerButtons buildAnswerButtons(engine::Object& parent, float top, LookMarks& marks,
                                 const std::function<void(int)>& answer);

struct EndPanel {
  engine::Object* panel = nullptr;  // OyunSonu, hidden
  engine::Object* replay = nullptr;
  engine::Ref<engine::Text> score;
  engine::Ref<engine::Text> outOf;        // SkorToplam "/10" beside the score (classic)
  engine::Ref<shell::TextSlot> goldLine;  // KazanilanAltin, the game's gold (classic)
  engine::Ref<shell::TextSlot> bestLine;  // EnIyiTxt, a new best or the best so far
};

// What an end panel shows under its score.
enum class EndLines { Best, OutOfGoldAndBest };

// The end panel at the root of the scene: "Game over", the score under `scoreName` (with what
// `lines` asks for under it), replay and back, which click and call the controller's
// SahneTekrar and GeriSahne.
EndPanel buildEndPanel(engine::Runtime& rt, SlotList& slots, const std::string& scoreName, EndLines lines,
                       const engine::Ref<modes::FourAnswerMode>& mode);

// The review of the game's answers: a panel at the root of the scene ("Review", hidden), with
// its title row `titleRow`, `rows` rows of a question (ReviewQuestions#i) and its answer line
// (ReviewAnswers#i), and a close control (hideReview); the end panel gets the control that
// opens it (showReview, captioned with the title row: "Your answers", "The question that ended
// the game").
// Each row has a "Report" control (ReviewReport#i) that clicks and calls `report` with the
// row's index and its question as the row shows it.
modes::ReviewRows buildReviewPanel(engine::Runtime& rt, SlotList& slots, engine::Object& endPanel, int32_t titleRow,
                                   size_t rows, const std::function<void(size_t row, const std::string& seen)>& report);

// The report panel on the persistent object, opened for question `number` of the bank, shown
// to the player as `seen` (the question as they saw it).
void openReportPanel(engine::Runtime& rt, int32_t number, std::string seen);
// The report panel's root on the persistent object (null without one): a mode's reveal waits
// while it shows, and the mode's keys press nothing, the note being typed there.
engine::Object* reportPanelOf(engine::Runtime& rt);

// A control that shows only while `when` holds (checked every frame): the "Report" control
// during an answer's reveal.
class ShownWhile : public engine::Component {
 public:
  explicit ShownWhile(std::function<bool()> when) : when_(std::move(when)) { enableHook(Hook::Frame); }
  const char* typeName() const override { return "ShownWhile"; }

 protected:
  void onFrame(double) override {
    const bool shown = when_ && when_();
    if (shown != object().shown()) object().setShown(shown);
  }

 private:
  std::function<bool()> when_;
};

// The keys 1-4 and A-D press the answer buttons, Enter the replay button; nothing while the
// persistent settings, name or report panel or one of `covers` (cards, lists over the game;
// null ones are left out) shows.
void bindModeKeys(engine::Runtime& rt, const AnswerButtons& answers, engine::Object& replay,
                  std::initializer_list<engine::Object*> covers = {});

// The one-screen "how to play" card of a mode, NasilOynanir at the root over the scene: the
// mode's title (row `title`), its rules (row `rules`) and "Got it" (NasilOynanirTamam). It
// shows at the first entry into the mode and never again: the mode's bit of the stored
// NasilOynanir is set when it shows. `closed` runs when "Got it" hides it. Returns the card
// when it shows, null otherwise.
engine::Object* buildHowToCard(engine::Runtime& rt, SlotList& slots, keys::ModeCard mode, int32_t title,
                               const char* englishTitle, int32_t rules, std::function<void()> closed = {});

}  // namespace scenes
