// Scene "Menu": the main menu. Play opens the mode choice; the leaderboard, the settings panel
// (child 2 of the persistent object), the maker's developer page and quitting are the menu
// actions of MenuKonturol.
//
// Driver-visible names:
//   Baslik                  the title "Main Menu"
//   Menuler                 carries MenuKonturol
//     SahneAc:Mod           "Play": loads "Mod"
//     LeaderBoardShow       "Leaderboard": the leaderboard overlay (no click)
//     BulVeAc:DonTLoad#1    "Settings": shows the settings panel (the persistent object's own
//                           settings icon is BulVeAc:DonTLoad)
//     UrLac:1               "Developer page": opens the maker's page on the app store
//     UygulamaKapat         "Quit"
//     SahneAc:Apps          the back control: loads "Apps"
//   (each button's caption is its name followed by "Txt")
//   Kamera                  SadeceKamera
#include <functional>
#include <string>

#include "engine/runtime.h"
#include "scenes/layout.h"
#include "scenes/scene_builders.h"
#include "scenes/text_slots.h"
#include "shell/menu_konturol.h"
#include "shell/oyun_dil_ayar.h"
#include "shell/scene_table.h"
#include "shell/text_ids.h"

namespace scenes {

void buildMenu(engine::Runtime& rt) {
  namespace tid = shell::text_id;
  auto& kamera = rt.create("Kamera").add<shell::SadeceKamera>();

  engine::Object& baslik = addSlotText(kamera.Textler, rt.create("Ekran"), "Baslik", {60, 104, 600, 96},
                                       shell::scene::titleOf(shell::scene::kMenu), "", 64, kGold);
  baslik.get<engine::Text>()->bold = true;

  engine::Object& menuler = place(rt.create("Menuler"), {0, 0, engine::kCanvasWidth, engine::kCanvasHeight});
  engine::Ref<shell::MenuKonturol> menu = &menuler.add<shell::MenuKonturol>();
  auto bind = [menu](const std::function<void(shell::MenuKonturol&)>& op) {
    return [menu, op] {
      if (auto* m = menu.get()) op(*m);
    };
  };

  struct Entry {
    const char* name;
    int32_t caption;
    std::function<void(shell::MenuKonturol&)> op;
  };
  const Entry entries[] = {
      {"SahneAc:Mod", tid::kPlay, [](shell::MenuKonturol& m) { m.SahneAc(shell::scene::kMod); }},
      {"LeaderBoardShow", tid::kLeaderboard, [](shell::MenuKonturol& m) { m.LeaderBoardShow(); }},
      {"BulVeAc:DonTLoad#1", tid::kSettingsTitle, [](shell::MenuKonturol& m) { m.BulVeAc("DonTLoad"); }},
      {"UrLac:1", tid::kDeveloperPage, [](shell::MenuKonturol& m) { m.UrLac(1); }},
      {"UygulamaKapat", tid::kQuit, [](shell::MenuKonturol& m) { m.UygulamaKapat(); }},
  };
  // Wide enough for the longest caption on one line ("Página del desarrollador").
  float y = 250;
  for (const Entry& e : entries) {
    engine::Object& b =
        addSlotButton(kamera.Textler, menuler, e.name, {60, y, 600, 130}, "ui/button_menu", e.caption, bind(e.op), 38);
    b.child(0)->get<engine::Text>()->bold = true;
    y += 160;
  }
  addBackButton(kamera.Textler, menuler, "SahneAc:Apps",
                bind([](shell::MenuKonturol& m) { m.SahneAc(shell::scene::kApps); }));
}

}  // namespace scenes
