// ReportPanel (see report_panel.h).
#include "services/report_panel.h"

#include "engine/input.h"
#include "engine/runtime.h"
#include "keys/keys.h"
#include "services/games_services.h"
#include "services/keyboard_keys.h"
#include "services/report_queue.h"
#include "shell/sesler.h"
#include "shell/table_text.h"
#include "shell/text_ids.h"
#include "wire/messages.h"

namespace services {

namespace {
namespace tid = shell::text_id;
// Runs the report form from opening to sending. openReport resets the choice and the note, the key
// and frame handlers build the note through type and deleteLast, and sendReport hands everything
// to GamesServices on the same object. Closing only hides the panel, so the old state stays until
// the next openReport.
constexpr engine::Color kChosen{0.98f, 0.78f, 0.25f, 1.0f};
constexpr engine::Color kNotChosen{1.0f, 1.0f, 1.0f, 1.0f};
}  // namespace

ReportPanel::ReportPanel() {
  expose("question", [this] { return question_; });
  expose("reason", [this] { return reason_; });
  enableHook(Hook::Frame);  // the typed note while the panel shows
}

void ReportPanel::openReport(int32_t number, std::string seen) {
  question_ = number;
  const int32_t language = runtime().prefs().getInt(keys::DilDeger);
  // A stored language outside 0 to 3 falls back to 0, as isSendableReport refuses other values.
  language_ = language >= 0 && language <= 3 ? language : 0;
  reason_ = -1;
  note_.clear();
  capitals_ = true;
  layKeys();
  if (auto* t = QuestionLine.get()) t->text = std::move(seen);
  if (auto* t = NoteText.get()) t->text.clear();
  if (auto* t = Message.get()) t->text = shell::tableText(object(), tid::kReportNoteHint);
  showReasons();
  if (engine::Object* p = Panel.get()) p->show();
}

void ReportPanel::showReasons() {
  // With reason_ at -1 no index matches, so every button gets the plain colour.
  for (size_t i = 0; i < Reasons.size(); ++i)
    if (engine::Object* b = Reasons[i].get())
      if (auto* img = b->get<engine::Image>()) img->color = static_cast<int>(i) == reason_ ? kChosen : kNotChosen;
}

void ReportPanel::chooseReason(int index) {
  if (index < 0 || index >= kReasonCount) return;
  shell::Sesler::SesOynat(shell::kSoundClick);
  reason_ = index;
  showReasons();
}

void ReportPanel::sendReport() {
  shell::Sesler::SesOynat(shell::kSoundClick);
  // Besides prompting the player, this keeps -1 from being used as an index into kReportReasons
  // below.
  if (reason_ < 0) {
    if (auto* t = Message.get()) t->text = shell::tableText(object(), tid::kChooseReason);
    return;
  }
  if (GamesServices* layer = object().get<GamesServices>())
    layer->reportQuestion(question_, language_, std::string(wire::kReportReasons[reason_]), note_);
  if (auto* t = Message.get()) t->text = shell::tableText(object(), tid::kReportThanks);
  // The thanks line stays up for 1.5 seconds before the panel closes.
  callLater(1.5, [this] { cancelReport(); });
}

void ReportPanel::cancelReport() {
  if (engine::Object* p = Panel.get()) p->hide();
}

void ReportPanel::pressCancel() {
  shell::Sesler::SesOynat(shell::kSoundClick);
  cancelReport();
}

// keys_ is replaced together with what the buttons show, so a pressed index gives the character
// the player sees.
void ReportPanel::layKeys() { showKeys(Keys, keys_ = keyboardKeys(language_, capitals_, KeySigns::Note)); }

void ReportPanel::type(const std::string& utf8) {
  if (utf8.empty()) return;
  // The whole note is filtered again on each addition, so it stays within the limit and what is
  // typed past it is dropped.
  note_ = reportText(note_ + utf8);
  if (auto* t = NoteText.get()) t->text = note_;
}

void ReportPanel::pressKey(int index) {
  if (index < 0 || static_cast<size_t>(index) >= keys_.size()) return;
  shell::Sesler::SesOynat(shell::kSoundClick);
  // The character is typed before layKeys runs, because type takes a reference into keys_, which
  // layKeys replaces.
  type(keys_[static_cast<size_t>(index)]);
  if (capitals_) {
    capitals_ = false;
    layKeys();
  }
}

// Space, delete and capitals are silent, as on the name panel's keyboard.
void ReportPanel::switchCapitals() {
  capitals_ = !capitals_;
  layKeys();
}

void ReportPanel::typeSpace() { type(" "); }

void ReportPanel::deleteLast() {
  note_ = withoutLastCharacter(note_);
  if (auto* t = NoteText.get()) t->text = note_;
}

void ReportPanel::onFrame(double) {
  engine::Object* p = Panel.get();
  // Physical typing reaches the note only while the panel shows.
  if (!p || !p->shown()) return;
  const engine::Input& input = runtime().input();
  type(input.typed());
  if (input.wentDown(engine::Key::Backspace)) deleteLast();
}

}  // namespace services
