// ReportPanel: the panel on the persistent object where a player reports a wrong or badly
// written question: a reason (wrong answer, spelling or grammar, translation, other) and an
// optional text of at most 200 characters typed on the panel's keyboard (the letters of the
// game language, digits and punctuation) or on a physical one. The report (question
// number, the game language, reason, text, the game's version) goes to the games-services
// layer on the same object, which signs it, queues it on disk and sends it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/ui.h"

namespace services {

class ReportPanel : public engine::Component {
 public:
  static constexpr int kReasonCount = 4;

  ReportPanel();
  const char* typeName() const override { return "ReportPanel"; }

  // Built by the scene: the panel's root, the line naming the question, the reason buttons
  // (in the order of wire::kReportReasons), the typed text, the message line and the keys.
  engine::ObjRef Panel;
  engine::Ref<engine::Text> QuestionLine;
  std::vector<engine::ObjRef> Reasons;
  engine::Ref<engine::Text> NoteText;
  engine::Ref<engine::Text> Message;
  std::vector<engine::ObjRef> Keys;

  // Opens the panel for question `number` of the bank in the current game language; `seen`
  // is the question as the player saw it (its text, with the row's number when it came from a
  // list), which the panel shows: the bank's number is what the report sends, not what a
  // player can recognise.
  void openReport(int32_t number, std::string seen);
  void chooseReason(int index);
  void sendReport();
  void cancelReport();
  // The panel's Cancel control: the click, then cancelReport (which also closes the panel,
  // silently, after a report is sent).
  void pressCancel();

  // The keyboard's controls. The note starts with a capital; the keys turn to small letters
  // after it, as a phone's keyboard does, until capitals are switched on again.
  void pressKey(int index);
  void switchCapitals();
  void typeSpace();
  void deleteLast();

 protected:
  void onFrame(double dt) override;

 private:
  void showReasons();
  void layKeys();
  void type(const std::string& utf8);

  int32_t question_ = 0;
  int32_t language_ = 0;
  int reason_ = -1;                // none chosen yet
  std::string note_;               // what the player typed
  bool capitals_ = true;           // the keys show capitals
  std::vector<std::string> keys_;  // each key's character, as shown
};

}  // namespace services
