// What the services subsystem puts on the persistent object "Sistem" (see persistent_object.h):
// the games-services layer with its leaderboard overlay, the sign-in component and the
// advertising manager.
//
// Driver-visible names (children of Sistem):
//   LeaderboardOverlay      the games-services layer's leaderboard screen (hidden until shown)
//     LeaderboardShade      full-screen shade; takes the taps meant for the screen beneath
//     LeaderboardDolgu      the opaque fill behind the panel
//     LeaderboardPanel      the panel
//       LeaderboardTrophy   the trophy picture
//       LeaderboardTitle    "Leaderboard"
//       LeaderboardStatus   loading, signed out, offline, no answer, no scores yet
//       LeaderboardRows#0 … LeaderboardRows#9   the top ten, "rank. name  score"
//       LeaderboardOwn      the player's own rank
//       hideLeaderboard     the close control
//         hideLeaderboardTxt  its caption "Close"
//   NamePanel               the name panel (NamePanel; hidden until asked)
//     NameShade, NameFill, NameBack   shade, fill and picture
//     NameTitle             "Choose your player name" / "Type your recovery code"
//     NameMessage           the rules, a refusal, or the name whose account is moved
//     NameBox               what is typed (over NameBoxBack)
//     Offered#0 .. Offered#2   the free names the server offered (pickOffered(i))
//     Keyboard              the keyboard: Keys#0 .. Keys#59 (pressKey(i)), switchCapitals
//                           ("ABC/abc"), switchLetters (the other languages' letters and back,
//                           captioned with the first three it shows), typeSpace ("Space"),
//                           deleteLast ("Delete"); a recovery code shows no capitals,
//                           letters switch or space
//     switchToCode          "I have a recovery code" / "Back"
//     cancel                "Cancel" (only when changing the name from the settings)
//     confirm               "OK"
//   CodePanel               the recovery code panel (hidden until shown)
//     CodeShade, CodeFill, CodeBack, CodeTitle ("Your recovery code"), CodeText (the code),
//     CodeMessage, hideCode ("Close")
//   ReportPanel             the report panel (ReportPanel; hidden until opened): ReportShade,
//     ReportFill, ReportBack, ReportTitle, ReportQuestion, Reasons#0 .. #3 (chooseReason(i)),
//     ReportNote (the typed note, over ReportNoteBack), ReportMessage, cancelReport, sendReport
//     NoteKeyboard          the note's keyboard: NoteKeys#0 .. NoteKeys#59 (pressKey(i)),
//                           noteCapitals ("ABC/abc"), noteSpace ("Space"), noteDelete ("Delete")
//   BulVeAc:DonTLoad (persistent_shell.cpp) hidden while the leaderboard, the name, the code
//     or the report panel shows
//   in the settings panel AyarlarObje: SettingsNameLabel ("Player name"), SettingsName (the
//     name), askNewName ("Change"), showCode ("Recovery code")
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/ui.h"
#include "scenes/layout.h"
#include "scenes/mode_parts.h"
#include "scenes/persistent_object.h"
#include "scenes/text_slots.h"
#include "services/ads.h"
#include "services/basit.h"
#include "services/games_services.h"
#include "services/keyboard_keys.h"
#include "services/name_panel.h"
#include "services/report_panel.h"
#include "shell/oyun_dil_ayar.h"
#include "shell/sesler.h"
#include "shell/text_ids.h"

namespace scenes {

namespace {

// The overlay's fixed captions follow the game language like the persistent object's other
// texts (the shell's parts are added before these).
void translateOnSistem(engine::Object& sistem, engine::Object& text, int32_t id) {
  if (auto* dil = sistem.get<shell::OyunDilAyar>()) translate(dil->Textler, text, id);
}

void buildLeaderboardOverlay(engine::Object& sistem, services::GamesServices& layer) {
  engine::Object& overlay =
      place(sistem.createChild("LeaderboardOverlay"), {0, 0, engine::kCanvasWidth, engine::kCanvasHeight});
  overlay.hide();
  layer.LeaderboardOverlay = &overlay;

  engine::Object& shade =
      addImage(overlay, "LeaderboardShade", {0, 0, engine::kCanvasWidth, engine::kCanvasHeight}, "", kShade);
  shade.add<engine::Button>();  // no operation: it only keeps taps from the scene beneath

  addImage(overlay, "LeaderboardDolgu", {60, 160, 600, 960}, "", kNavy);  // the screen does not show through
  engine::Object& panel = addImage(overlay, "LeaderboardPanel", {50, 150, 620, 980}, "ui/panel");
  addImage(panel, "LeaderboardTrophy", {40, 30, 80, 80}, "ui/trophy");
  engine::Object& title = addText(panel, "LeaderboardTitle", {130, 40, 450, 60}, "Leaderboard", 48.0f, kGold);
  translateOnSistem(sistem, title, shell::text_id::kLeaderboard);
  layer.LeaderboardStatus = addText(panel, "LeaderboardStatus", {40, 130, 540, 50}, "", 30.0f).get<engine::Text>();
  for (int i = 0; i < services::GamesServices::kRows; ++i) {
    engine::Object& row = addText(panel, "LeaderboardRows#" + std::to_string(i),
                                  {60, 190.0f + 56.0f * static_cast<float>(i), 500, 50}, "", 34.0f);
    row.get<engine::Text>()->align = engine::Align::Left;
    layer.LeaderboardRows.push_back(row.get<engine::Text>());
  }
  layer.LeaderboardOwn = addText(panel, "LeaderboardOwn", {40, 770, 540, 50}, "", 32.0f, kGold).get<engine::Text>();
  engine::Ref<services::GamesServices> layerRef(&layer);
  engine::Object& close =
      addButton(panel, "hideLeaderboard", {160, 850, 300, 100}, "ui/button_menu", "Close", [layerRef] {
        if (auto* l = layerRef.get()) l->hideLeaderboard();
      });
  translateOnSistem(sistem, *close.child(0), shell::text_id::kClose);
}

// A modal panel's backing: the shade over the whole canvas (it takes the taps meant for the
// screen beneath), the opaque fill and the panel picture.
void addPanelBacking(engine::Object& panel, const std::string& prefix) {
  const engine::Rect r = panel.rect;
  addImage(panel, prefix + "Shade", {-r.x, -r.y, engine::kCanvasWidth, engine::kCanvasHeight}, "", kShade)
      .add<engine::Button>();
  addImage(panel, prefix + "Fill", {10, 10, r.w - 20, r.h - 20}, "", kNavy);
  addImage(panel, prefix + "Back", {0, 0, r.w, r.h}, "ui/panel");
}

// A button of the name panel bound to one of its operations; `caption` is a row of the text
// table (negative: the panel writes the caption itself).
engine::Object& addPanelButton(engine::Object& sistem, engine::Object& parent, const std::string& name, engine::Rect r,
                               int32_t caption, std::function<void()> press, float size = 34.0f) {
  engine::Object& b = addButton(parent, name, r, "ui/button_normal", "", std::move(press), size);
  if (caption >= 0) translateOnSistem(sistem, *b.child(0), caption);
  return b;
}

// The names of an on-screen keyboard's objects: its holder, the keys (PREFIX#i), and the
// capitals, space and delete controls, and the other languages' letters (none: no such control).
struct KeyboardNames {
  const char* holder;
  const char* key;
  const char* capitals;
  const char* space;
  const char* erase;
  const char* letters = nullptr;
};

// What a keyboard's controls call on its panel.
struct KeyboardCalls {
  std::function<void(int)> key;
  std::function<void()> capitals, space, erase, letters = {};
};

// The controls of a keyboard's last row, for the panel to show or hide.
struct KeyboardRow {
  engine::Object* capitals = nullptr;
  engine::Object* letters = nullptr;
  engine::Object* space = nullptr;
};

// An on-screen keyboard under `panel` at `top`, 640 x 490: ten keys a row in six rows, then
// capitals, the letters switch when asked for (its caption is the panel's), space and delete.
engine::Object& buildKeyboard(engine::Object& sistem, engine::Object& panel, float top, const KeyboardNames& names,
                              const KeyboardCalls& calls, std::vector<engine::ObjRef>& keys,
                              KeyboardRow* row = nullptr) {
  namespace tid = shell::text_id;
  engine::Object& holder = place(panel.createChild(names.holder), {20, top, 640, 490});
  for (int i = 0; i < services::kKeyboardKeys; ++i) {
    const engine::Rect r{static_cast<float>(i % 10) * 64.0f, static_cast<float>(i / 10) * 68.0f, 60, 62};
    keys.push_back(&addPanelButton(sistem, holder, std::string(names.key) + "#" + std::to_string(i), r, -1,
                                   [key = calls.key, i] { key(i); }));
  }
  KeyboardRow built;
  built.capitals =
      &addPanelButton(sistem, holder, names.capitals, {0, 420, 150, 70}, tid::kCapitals, calls.capitals, 30);
  if (names.letters) {
    built.letters = &addPanelButton(sistem, holder, names.letters, {160, 420, 130, 70}, -1, calls.letters, 30);
    built.space = &addPanelButton(sistem, holder, names.space, {300, 420, 160, 70}, tid::kSpace, calls.space, 30);
  } else {
    built.space = &addPanelButton(sistem, holder, names.space, {160, 420, 300, 70}, tid::kSpace, calls.space, 30);
  }
  addPanelButton(sistem, holder, names.erase, {470, 420, 170, 70}, tid::kDelete, calls.erase, 30);
  if (row) *row = built;
  return holder;
}

void buildNamePanel(engine::Object& sistem, services::NamePanel& ad) {
  namespace tid = shell::text_id;
  engine::Ref<services::NamePanel> p(&ad);
  auto call = [p](void (services::NamePanel::*op)()) {
    return [p, op] {
      if (auto* a = p.get()) (a->*op)();
    };
  };
  engine::Object& panel = place(sistem.createChild("NamePanel"), {20, 60, 680, 1160});
  panel.hide();
  ad.Panel = &panel;
  addPanelBacking(panel, "Name");
  // The longest title ("Choisis ton nom de joueur") takes two lines at this size, inside the frame.
  engine::Object& title = addText(panel, "NameTitle", {30, 22, 620, 84}, "", 38, kGold);
  title.get<engine::Text>()->bold = true;
  ad.NameTitle = title.get<engine::Text>();
  ad.NameMessage = addText(panel, "NameMessage", {40, 105, 600, 100}, "", 28).get<engine::Text>();
  addImage(panel, "NameBoxBack", {60, 215, 560, 86}, "", engine::Color{0.0f, 0.0f, 0.0f, 0.45f});
  engine::Object& box = addText(panel, "NameBox", {60, 215, 560, 86}, "", 50, kGold);
  box.get<engine::Text>()->bold = true;
  ad.NameBox = box.get<engine::Text>();
  for (int i = 0; i < services::NamePanel::kOfferedCount; ++i) {
    engine::Object& b = addPanelButton(
        sistem, panel, "Offered#" + std::to_string(i), {30.0f + static_cast<float>(i) * 210.0f, 318, 200, 66}, -1,
        [p, i] {
          if (auto* a = p.get()) a->pickOffered(i);
        },
        28);
    b.hide();
    ad.Offered.push_back(&b);
  }
  KeyboardRow row;
  ad.Keyboard = &buildKeyboard(sistem, panel, 400,
                               {"Keyboard", "Keys", "switchCapitals", "typeSpace", "deleteLast", "switchLetters"},
                               {[p](int i) {
                                  if (auto* a = p.get()) a->pressKey(i);
                                },
                                call(&services::NamePanel::switchCapitals), call(&services::NamePanel::typeSpace),
                                call(&services::NamePanel::deleteLast), call(&services::NamePanel::switchLetters)},
                               ad.Keys, &row);
  ad.CapitalsKey = row.capitals;
  ad.LettersKey = row.letters;
  ad.SpaceKey = row.space;
  ad.CodeSwitch = &addPanelButton(sistem, panel, "switchToCode", {60, 915, 560, 80}, -1,
                                  call(&services::NamePanel::switchToCode), 30);
  ad.CancelButton = &addPanelButton(sistem, panel, "cancel", {40, 1030, 290, 96}, tid::kCancel,
                                    call(&services::NamePanel::cancel), 38);
  addPanelButton(sistem, panel, "confirm", {350, 1030, 290, 96}, tid::kConfirm, call(&services::NamePanel::confirm),
                 38);

  // The recovery code, shown plainly to the player alone.
  engine::Object& code = place(sistem.createChild("CodePanel"), {60, 300, 600, 640});
  code.hide();
  ad.CodePanel = &code;
  addPanelBacking(code, "Code");
  engine::Object& codeTitle = addText(code, "CodeTitle", {30, 30, 540, 70}, "", 44, kGold);
  codeTitle.get<engine::Text>()->bold = true;
  translateOnSistem(sistem, codeTitle, tid::kRecoveryTitle);
  engine::Object& codeText = addText(code, "CodeText", {10, 140, 580, 90}, "", 40, kGold);
  codeText.get<engine::Text>()->bold = true;
  ad.CodeText = codeText.get<engine::Text>();
  ad.CodeMessage = addText(code, "CodeMessage", {40, 250, 520, 230}, "", 30).get<engine::Text>();
  addPanelButton(sistem, code, "hideCode", {150, 510, 300, 96}, tid::kClose, call(&services::NamePanel::hideCode), 38);

  // The settings' rows for the name and the code, between the sound switch and the confirm row.
  engine::Object& ayarlar = *sistem.child(2);
  engine::ObjRef ayarlarRef = &ayarlar;
  translateOnSistem(sistem, addText(ayarlar, "SettingsNameLabel", {40, 748, 330, 40}, "", 30), tid::kPlayerNameLabel);
  engine::Object& shownName = addText(ayarlar, "SettingsName", {40, 788, 330, 56}, "", 38, kGold);
  ad.SettingsName = shownName.get<engine::Text>();
  addPanelButton(
      sistem, ayarlar, "askNewName", {390, 760, 210, 76}, tid::kChangeName,
      [p, ayarlarRef] {
        shell::Sesler::SesOynat(shell::kSoundClick);
        if (ayarlarRef) ayarlarRef->hide();
        if (auto* a = p.get()) a->askNewName();
      },
      32);
  addPanelButton(
      sistem, ayarlar, "showCode", {40, 856, 560, 80}, tid::kRecoveryButton,
      [p, ayarlarRef] {
        shell::Sesler::SesOynat(shell::kSoundClick);
        if (ayarlarRef) ayarlarRef->hide();
        if (auto* a = p.get()) a->showCode();
      },
      32);
}

void buildReportPanel(engine::Object& sistem, services::ReportPanel& report) {
  namespace tid = shell::text_id;
  engine::Ref<services::ReportPanel> p(&report);
  auto call = [p](void (services::ReportPanel::*op)()) {
    return [p, op] {
      if (auto* r = p.get()) (r->*op)();
    };
  };
  // From the top: the title, the question, the reasons two by two, the note, the message, the
  // keyboard, and cancel and send.
  engine::Object& panel = place(sistem.createChild("ReportPanel"), {20, 60, 680, 1160});
  panel.hide();
  report.Panel = &panel;
  addPanelBacking(panel, "Report");
  engine::Object& title = addText(panel, "ReportTitle", {30, 24, 620, 62}, "", 42, kGold);
  title.get<engine::Text>()->bold = true;
  translateOnSistem(sistem, title, tid::kReportTitle);
  // The question as the player saw it, on up to two lines (a longer one is drawn smaller).
  report.QuestionLine = addText(panel, "ReportQuestion", {30, 88, 620, 74}, "", 26).get<engine::Text>();
  for (int i = 0; i < services::ReportPanel::kReasonCount; ++i) {
    const engine::Rect r{30.0f + static_cast<float>(i % 2) * 315.0f, 170.0f + static_cast<float>(i / 2) * 80.0f, 305,
                         72};
    engine::Object& reason = addPanelButton(
        sistem, panel, "Reasons#" + std::to_string(i), r, tid::kReportReasons[i],
        [p, i] {
          if (auto* rp = p.get()) rp->chooseReason(i);
        },
        26);
    // Inside the button's frame ("Ortografía o gramática" is drawn smaller to fit there).
    reason.child(0)->rect = {20, 6, r.w - 40, r.h - 12};
    report.Reasons.push_back(&reason);
  }
  addImage(panel, "ReportNoteBack", {30, 334, 620, 110}, "", engine::Color{0.0f, 0.0f, 0.0f, 0.45f});
  engine::Object& note = addText(panel, "ReportNote", {40, 338, 600, 102}, "", 26);
  note.get<engine::Text>()->align = engine::Align::Left;
  report.NoteText = note.get<engine::Text>();
  report.Message = addText(panel, "ReportMessage", {30, 446, 620, 50}, "", 24).get<engine::Text>();
  buildKeyboard(sistem, panel, 506, {"NoteKeyboard", "NoteKeys", "noteCapitals", "noteSpace", "noteDelete"},
                {[p](int i) {
                   if (auto* r = p.get()) r->pressKey(i);
                 },
                 call(&services::ReportPanel::switchCapitals), call(&services::ReportPanel::typeSpace),
                 call(&services::ReportPanel::deleteLast)},
                report.Keys);
  addPanelButton(sistem, panel, "cancelReport", {40, 1030, 290, 96}, tid::kCancel,
                 call(&services::ReportPanel::pressCancel), 36);
  addPanelButton(sistem, panel, "sendReport", {350, 1030, 290, 96}, tid::kSend,
                 call(&services::ReportPanel::sendReport), 36);
}

}  // namespace

void addServicesParts(engine::Object& sistem) {
  auto& layer = sistem.add<services::GamesServices>();
  sistem.add<services::Basit>();
  sistem.add<services::TestReklam>();
  buildLeaderboardOverlay(sistem, layer);
  auto& names = sistem.add<services::NamePanel>();
  buildNamePanel(sistem, names);
  auto& report = sistem.add<services::ReportPanel>();
  buildReportPanel(sistem, report);

  // The back key closes these panels as their own Cancel or Close does, and leaves the scene
  // alone. The name panel is closed so only where it has a Cancel (a change from the
  // settings): under the first name's panel, or a refused name's, back moves the scene as
  // it always has, the panel staying until it is answered.
  if (auto* shell = sistem.get<shell::OyunDilAyar>()) {
    engine::Ref<services::ReportPanel> r(&report);
    engine::Ref<services::NamePanel> n(&names);
    shell->closedByBack.push_back({report.Panel, [r] {
                                     if (auto* p = r.get()) p->pressCancel();
                                   }});
    shell->closedByBack.push_back({names.CodePanel, [n] {
                                     if (auto* p = n.get()) p->hideCode();
                                   }});
    shell->closedByBack.push_back({names.CancelButton, [n] {
                                     if (auto* p = n.get()) p->cancel();
                                   }});
  }

  // The settings icon (persistent_shell.cpp) goes while one of these panels covers the screen:
  // the settings would open under the panel, and a language changed there would leave the
  // panel speaking the old one.
  std::vector<engine::ObjRef> covering{layer.LeaderboardOverlay, names.Panel, names.CodePanel, report.Panel};
  for (const auto& child : sistem.children())
    if (child->name() == "BulVeAc:DonTLoad")
      child->add<ShownWhile>([covering] {
        return std::none_of(covering.begin(), covering.end(), [](const engine::ObjRef& o) { return o && o->shown(); });
      });
}

}  // namespace scenes
