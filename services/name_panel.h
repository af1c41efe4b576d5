// NamePanel: the name panel on the persistent object. It asks for the player's name after the
// first-run language panel, again when the game server says another player has the name
// (with the free names it offered), and when the settings ask to change it; it also takes
// the recovery code that moves an account from another device here, and shows this
// installation's own code (CodePanel).
//
// The name is typed on the panel's keyboard (the letters of the game language, digits,
// space, "_" and "-", with a key for capitals) or on a physical keyboard, and checked by the
// player-name rules (wire/player_name.h) before it is kept. A made-up suggestion stands in
// the box, ready to accept; the first key typed replaces it, as it replaces the current name
// when the settings ask to change it. Basit, on the same object, keeps
// the name and signs in under it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/ui.h"
#include "services/keyboard_keys.h"

namespace services {

class NamePanel : public engine::Component {
 public:
  static constexpr int kOfferedCount = 3;  // offered names shown at once

  // What the panel is taking: a name, a recovery code for `movingName_`, or nothing more
  // (the account has moved; only the confirm control is left).
  enum class Mode { Name, Code, Done };

  NamePanel();
  const char* typeName() const override { return "NamePanel"; }

  // Built by the scene: the panel's root, its title, the message line, the box, the offered
  // names' buttons, the keys, the cancel control and the recovery-code control.
  engine::ObjRef Panel;
  engine::Ref<engine::Text> NameTitle;
  engine::Ref<engine::Text> NameMessage;
  engine::Ref<engine::Text> NameBox;
  std::vector<engine::ObjRef> Offered;
  std::vector<engine::ObjRef> Keys;
  engine::ObjRef CancelButton;
  engine::ObjRef CodeSwitch;
  engine::ObjRef Keyboard;  // the keys' holder, hidden once an account has moved
  // The keyboard's controls a recovery code does not need: capitals, the other languages'
  // letters (captioned with the first letters it switches to) and space.
  engine::ObjRef CapitalsKey;
  engine::ObjRef LettersKey;
  engine::ObjRef SpaceKey;
  // The recovery code panel: its root, the code line and the explanation.
  engine::ObjRef CodePanel;
  engine::Ref<engine::Text> CodeText;
  engine::Ref<engine::Text> CodeMessage;
  // The player's name in the settings panel, kept up to date while that panel shows.
  engine::Ref<engine::Text> SettingsName;

  // The first run's question: shows the panel when the player has no name yet and the
  // first-run language panel is not showing (its buttons ask again once it is left).
  void askFirstName();
  // The settings' question: the panel with the current name in the box, and a cancel control.
  void askNewName();
  // Why the server refused the name: another player has it, or this installation's own
  // account has moved to another device (with the recovery code shown there).
  enum class Refusal { Taken, MovedAway };
  // The server gave `name` to another key: the panel again, with the names it offered, saying
  // why (the recovery code brings a moved account back).
  void askAgain(const std::string& name, const std::vector<std::string>& offered, Refusal why);

  // The panel's controls.
  void pressKey(int index);     // a key of the keyboard
  void pickOffered(int index);  // an offered name
  void deleteLast();            // deletes the last character
  void typeSpace();             // a space
  void switchCapitals();        // capitals on or off
  void switchLetters();         // the game language's letters, or the other languages'
  void confirm();               // confirms what the box holds
  void cancel();                // closes without a change
  void switchToCode();          // between typing the name and typing a recovery code

  // Shows this installation's recovery code, or says that there is none yet.
  void showCode();
  void hideCode();

 protected:
  void onFrame(double dt) override;

 private:
  void show(Mode mode, std::string box, bool suggested, bool cancellable);
  void layKeys();
  void setMessage(int32_t row, const std::string& extra = {});
  void showBox();
  void type(const std::string& utf8);
  bool takes(char32_t c) const;
  std::string suggestion();

  Mode mode_ = Mode::Name;
  std::string box_;                          // what the box holds (the name, or the code's symbols)
  bool suggested_ = false;                   // the box holds the untouched suggestion
  bool selected_ = false;                    // the box's text is selected: the first key replaces it
  bool capitals_ = true;                     // the keys show capitals
  LetterSet letters_ = LetterSet::Language;  // whose letters the keys show
  std::string movingName_;                   // the name whose account a typed code moves
  std::vector<std::string> keys_;            // each key's character, as shown
  std::vector<std::string> offered_;         // the offered names, as shown
  bool moving_ = false;                      // a move is on its way to the server
};

}  // namespace services
