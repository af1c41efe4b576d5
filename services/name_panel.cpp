// NamePanel (see name_panel.h).
#include "services/name_panel.h"

#include <sodium.h>

#include <algorithm>

#include "engine/input.h"
#include "engine/object.h"
#include "engine/runtime.h"
#include "keys/keys.h"
#include "services/basit.h"
#include "services/games_services.h"
#include "services/keyboard_keys.h"
#include "services/recovery_code.h"
#include "shell/oyun_dil_ayar.h"
#include "shell/sesler.h"
#include "shell/table_text.h"
#include "shell/text_ids.h"
#include "wire/player_name.h"
#include "wire/utf8.h"

namespace services {

namespace {

namespace tid = shell::text_id;

void setShown(engine::ObjRef& o, bool shown) {
  if (engine::Object* obj = o.get()) shown ? obj->show() : obj->hide();
}

// A stored value outside the known languages reads as 0, so the result can be used as a language
// index without another check.
int32_t languageOf(engine::Runtime& rt) {
  const int32_t language = rt.prefs().getInt(keys::DilDeger);
  return language >= 0 && language < shell::kLanguageCount ? language : 0;
}

}  // namespace

NamePanel::NamePanel() {
  expose("Mode", [this] { return mode_ == Mode::Name ? "Name" : mode_ == Mode::Code ? "Code" : "Done"; });
  expose("Offered", [this] { return offered_; });
  expose("moving", [this] { return moving_; });
  enableHook(Hook::Frame);  // the physical keyboard, and the settings' name while they show
}

// Only digits after "User" are reused; "UserAnn" or a bare "User" gets a random number instead.
// The draw gives 0 to 9998, so the number runs from 1 to 9999, and it is 1 if libsodium cannot
// start.
std::string NamePanel::suggestion() {
  // The number of the name the failed sign-in made up ("User4821" gives "Player4821"), else
  // one of the system's random numbers: asking draws nothing from the run's own random
  // numbers, which a seeded run repeats.
  std::string number = Basit::KullaniciAdi.starts_with("User") ? Basit::KullaniciAdi.substr(4) : std::string();
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
    number = std::to_string(1 + (sodium_init() >= 0 ? randombytes_uniform(9999) : 0));
  return shell::tableText(object(), tid::kPlayer) + number;
}

// Does nothing when a name is already set, while TekSeferSorPanel shows, or while this panel is
// open, so a repeated call cannot wipe what the player is typing. The panel it opens has no cancel
// button.
void NamePanel::askFirstName() {
  if (Basit* basit = object().get<Basit>(); !basit || !basit->playerName().empty()) return;
  if (auto* dil = object().get<shell::OyunDilAyar>()) {
    if (engine::Object* first = dil->TekSeferSorPanel.get(); first && first->shown()) return;
  }
  if (engine::Object* panel = Panel.get(); panel && panel->shown()) return;
  show(Mode::Name, suggestion(), true, false);
}

// The current name is passed as not suggested, so switchToCode accepts it as the player's own,
// unlike an untouched suggestion. It is marked selected only after show(), because show() sets
// `selected_` from `suggested`.
void NamePanel::askNewName() {
  Basit* basit = object().get<Basit>();
  const std::string name = basit ? basit->playerName() : std::string();
  if (name.empty()) {
    show(Mode::Name, suggestion(), true, true);
    return;
  }
  show(Mode::Name, name, false, true);
  selected_ = true;  // the current name stands selected: the first key typed replaces it
}

// `offered_` must be filled before show(), which puts the names on their buttons, and the reason
// must be written after it, because show() writes the usual hint on the same line.
void NamePanel::askAgain(const std::string& name, const std::vector<std::string>& offered, Refusal why) {
  offered_.assign(offered.begin(), offered.begin() + std::min<size_t>(offered.size(), kOfferedCount));
  show(Mode::Name, name, false, false);
  setMessage(why == Refusal::MovedAway ? tid::kAccountMovedAway : tid::kNameTaken);
}

// Every change of mode comes through here and starts with capitals and the language's own letters.
// The state is set first because layKeys and showBox read it. Name mode keeps `offered_`, which
// askAgain has just filled; the other modes drop it.
void NamePanel::show(Mode mode, std::string box, bool suggested, bool cancellable) {
  mode_ = mode;
  box_ = std::move(box);
  suggested_ = suggested;
  selected_ = suggested;
  capitals_ = true;
  letters_ = LetterSet::Language;
  if (mode != Mode::Name) offered_.clear();
  if (engine::Object* panel = Panel.get()) panel->show();
  setShown(CancelButton, cancellable);
  setShown(CodeSwitch, mode != Mode::Done);
  setShown(Keyboard, mode != Mode::Done);
  for (engine::ObjRef* control : {&CapitalsKey, &LettersKey, &SpaceKey}) setShown(*control, mode == Mode::Name);
  setCaption(CodeSwitch, shell::tableText(object(), mode == Mode::Code ? tid::kBack : tid::kHaveCode));
  if (auto* t = NameTitle.get())
    t->text = shell::tableText(object(), mode == Mode::Name   ? tid::kNameTitle
                                         : mode == Mode::Code ? tid::kEnterCode
                                                              : tid::kAccountMoved);
  // While a code is typed, the message line shows the name the account will take.
  if (mode == Mode::Code) setMessage(-1, movingName_);
  else if (mode == Mode::Name) setMessage(tid::kNameHint);
  else setMessage(-1);
  for (size_t i = 0; i < Offered.size(); ++i) {
    setShown(Offered[i], i < offered_.size());
    if (i < offered_.size()) setCaption(Offered[i], offered_[i]);
  }
  layKeys();
  showBox();
}

// A negative row writes `extra` as it stands, so calling it with -1 alone clears the line.
void NamePanel::setMessage(int32_t row, const std::string& extra) {
  if (auto* t = NameMessage.get()) t->text = row < 0 ? extra : shell::tableText(object(), row);
}

void NamePanel::showBox() {
  auto* t = NameBox.get();
  if (!t) return;
  // The comparison needs the text still on screen, so it must come before the new text is written.
  if (mode_ != Mode::Code) {
    // A refusal speaks of the name it refused: once the box holds another, the rules again.
    if (mode_ == Mode::Name && t->text != box_) setMessage(tid::kNameHint);
    t->text = box_;
    return;
  }
  // The dashes are only for display: seven symbols show as five, a dash and two. `box_` holds the
  // bare symbols, so its size can be checked against the code's length.
  std::string shown;
  for (size_t i = 0; i < box_.size(); ++i) {
    if (i > 0 && i % 5 == 0) shown.push_back('-');
    shown.push_back(box_[i]);
  }
  t->text = shown;
}

// `keys_` holds the captions in the same order as the key objects, and pressKey types from it by
// index, so any change of mode, capitals or letter set must lay the keys again.
void NamePanel::layKeys() {
  keys_.clear();
  if (mode_ == Mode::Code) {
    for (char c : kRecoveryAlphabet) keys_.emplace_back(1, c);
  } else {
    const int32_t language = languageOf(runtime());
    // On English capitals the switch reads "ÑÁÉ", the first letters the other languages add; once
    // those show, it reads "ABC".
    keys_ = keyboardKeys(language, capitals_, KeySigns::Name, letters_);
    // The switch shows the first letters it turns to.
    const auto other = keyboardKeys(language, capitals_, KeySigns::Name,
                                    letters_ == LetterSet::Language ? LetterSet::OtherLanguages : LetterSet::Language);
    std::string caption;
    for (size_t i = 0; i < 3 && i < other.size(); ++i) caption += other[i];
    setCaption(LettersKey, caption);
  }
  showKeys(Keys, keys_);
}

// A single symbol is tested by asking the code reader about twenty copies of it. The check below
// 0x80 must come first: cut to one byte, "İ" (U+0130) would become 0x30, the digit 0.
bool NamePanel::takes(char32_t c) const {
  if (mode_ == Mode::Name) return wire::isPlayerNameCharacter(c);
  if (mode_ == Mode::Code) return c < 0x80 && (c == '-' || readRecoveryCode(std::string(20, static_cast<char>(c))));
  return false;
}

// Screen keys and the physical keyboard both end here. Characters the mode does not take are
// skipped and leave a selection standing; the first accepted one replaces the selected text and
// the rest are added after it. Once the box is full, further characters are dropped. A name's
// length is counted in characters, not bytes.
void NamePanel::type(const std::string& utf8) {
  for (const std::string& ch : characters(utf8)) {
    size_t pos = 0;
    const auto c = wire::decodeUtf8(ch, pos);
    if (!c || !takes(*c)) continue;
    if (selected_) {
      box_.clear();
      suggested_ = selected_ = false;
    }
    if (mode_ == Mode::Code) {
      if (ch == "-") continue;
      // Stored as the code's own symbols: a typed "o" is the digit 0, and so on.
      const auto symbol = readRecoveryCode(std::string(20, ch[0]));
      if (symbol && box_.size() < kRecoverySymbols) box_.push_back((*symbol)[0]);
    } else if (characters(box_).size() < wire::kPlayerNameMax) {
      box_ += ch;
    }
  }
  showBox();
}

// The index refers to the captions last laid, so a key beyond them types nothing.
void NamePanel::pressKey(int index) {
  if (index < 0 || static_cast<size_t>(index) >= keys_.size()) return;
  shell::Sesler::SesOynat(shell::kSoundClick);
  type(keys_[static_cast<size_t>(index)]);
}

// The picked name counts as the player's own, no longer a suggestion, and the next key typed is
// added to it instead of replacing it.
void NamePanel::pickOffered(int index) {
  if (index < 0 || static_cast<size_t>(index) >= offered_.size()) return;
  shell::Sesler::SesOynat(shell::kSoundClick);
  box_ = offered_[static_cast<size_t>(index)];
  suggested_ = selected_ = false;
  showBox();
}

void NamePanel::deleteLast() {
  // The untouched suggestion goes whole, as a selected text would.
  if (selected_) {
    suggested_ = selected_ = false;
    box_.clear();
  }
  // Code symbols are one byte each, so pop_back removes a whole one. A name's last letter may take
  // several bytes, such as the "ı" of "Çağrı", and must go as a whole character.
  if (mode_ == Mode::Code) {
    if (!box_.empty()) box_.pop_back();
  } else {
    box_ = withoutLastCharacter(box_);
  }
  showBox();
}

void NamePanel::typeSpace() {
  if (mode_ == Mode::Name) type(" ");
}

void NamePanel::switchCapitals() {
  capitals_ = !capitals_;
  layKeys();
}

void NamePanel::switchLetters() {
  letters_ = letters_ == LetterSet::Language ? LetterSet::OtherLanguages : LetterSet::Language;
  layKeys();
}

// Only hides the panel; the typed text and mode stay until the next show() replaces them.
void NamePanel::cancel() {
  if (engine::Object* panel = Panel.get()) panel->hide();
}

// Goes to the code step and back. The name is checked and kept in `movingName_` first, because the
// account takes it once moved; an untouched suggestion is checked as an empty name. The cancel
// button's present state is read and passed on, so a panel that could not be cancelled still
// cannot be.
void NamePanel::switchToCode() {
  shell::Sesler::SesOynat(shell::kSoundClick);
  if (mode_ == Mode::Code) {
    show(Mode::Name, movingName_, false, CancelButton && CancelButton->shown());
    return;
  }
  const std::string name = wire::tidyPlayerName(suggested_ ? std::string() : box_);
  if (!wire::isPlayerName(name)) {
    setMessage(tid::kNameInvalid);
    return;
  }
  movingName_ = name;
  show(Mode::Code, std::string(), false, CancelButton && CancelButton->shown());
}

// In Name mode an untouched suggestion is accepted as it stands, unlike in switchToCode.
void NamePanel::confirm() {
  shell::Sesler::SesOynat(shell::kSoundClick);
  Basit* basit = object().get<Basit>();
  if (mode_ == Mode::Done) return cancel();
  if (mode_ == Mode::Name) {
    const std::string name = wire::tidyPlayerName(box_);
    if (!wire::isPlayerName(name)) return setMessage(tid::kNameInvalid);
    // Hidden before the change is requested, so that if the request leads to askAgain at once, the
    // panel it opens is not closed again.
    cancel();
    if (basit) basit->changeName(name);
    return;
  }
  GamesServices* layer = object().get<GamesServices>();
  // One move at a time: `moving_` stays set until the answer arrives, and further presses until
  // then send nothing.
  if (moving_ || !layer) return;
  std::string code;
  for (size_t i = 0; i < box_.size(); ++i) code.push_back(box_[i]);
  if (!readRecoveryCode(code)) return setMessage(tid::kWrongCode);
  moving_ = true;
  setMessage(tid::kLoading);
  // A copy, because the player can go back and choose another name while the answer is pending,
  // which would change `movingName_`.
  const std::string name = movingName_;
  // The answer may come after the panel is gone, so the callback holds a reference it checks
  // instead of a bare `this`.
  layer->moveAccount(name, code, [self = engine::Ref<NamePanel>(this), name](GamesServices::MoveResult result) {
    NamePanel* panel = self.get();
    if (!panel) return;
    panel->moving_ = false;
    using R = GamesServices::MoveResult;
    switch (result) {
      case R::Moved:
        panel->show(Mode::Done, name, false, false);
        // The name is changed only once the account has moved; after any other result the old name
        // stays.
        if (Basit* b = panel->object().get<Basit>()) b->changeName(name);
        return;
      case R::WrongCode:
        return panel->setMessage(tid::kWrongCode);
      case R::TooManyTries:
        return panel->setMessage(tid::kTooManyTries);
      case R::NoAccount:
        return panel->setMessage(tid::kNoAccount);
      case R::NoConnection:
        return panel->setMessage(tid::kNoConnection);
      case R::Failed:
        return panel->setMessage(tid::kMoveFailed);
    }
  });
}

// The old code is cleared and the "unavailable" text set before asking, so that text stands while
// the answer is pending, and for good if there is no sign-in or the code comes back empty.
void NamePanel::showCode() {
  engine::Object* panel = CodePanel.get();
  if (!panel) return;
  panel->show();
  GamesServices* layer = object().get<GamesServices>();
  if (auto* t = CodeText.get()) t->text.clear();
  if (auto* t = CodeMessage.get()) t->text = shell::tableText(object(), tid::kRecoveryUnavailable);
  // A code exists once the installation has signed in; before that there is nothing to keep.
  if (!layer || !layer->isAuthenticated()) return;
  layer->withRecoveryCode([self = engine::Ref<NamePanel>(this)](const std::string& code) {
    NamePanel* p = self.get();
    if (!p || code.empty()) return;
    if (auto* t = p->CodeText.get()) t->text = code;
    if (auto* t = p->CodeMessage.get()) t->text = shell::tableText(p->object(), tid::kRecoveryText);
  });
}

void NamePanel::hideCode() {
  if (engine::Object* panel = CodePanel.get()) panel->hide();
}

// The settings' name is refreshed before the check on the panel, so it follows a change even while
// the panel is hidden.
void NamePanel::onFrame(double) {
  if (engine::Text* shown = SettingsName.get(); shown && shown->object().shown()) {
    if (Basit* basit = object().get<Basit>()) {
      if (std::string name = basit->playerName(); shown->text != name) shown->text = std::move(name);
    }
  }
  engine::Object* panel = Panel.get();
  if (!panel || !panel->shown()) return;
  const engine::Input& input = runtime().input();
  // Typed text goes in before Enter is handled, so characters arriving in the same frame are part
  // of what is confirmed. Enter comes last because confirm() may hide the panel or change its
  // mode.
  if (!input.typed().empty()) type(input.typed());
  if (input.wentDown(engine::Key::Backspace)) deleteLast();
  if (input.wentDown(engine::Key::Enter)) confirm();
}

}  // namespace services
