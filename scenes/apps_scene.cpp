// Scene "Apps": the first scene. It creates the persistent objects and shows the title screen:
// the game's name, play (to the main menu) and the maker's other games, each a picture with a
// status icon that launches the game when it is installed or opens its store page.
//
// Driver-visible names: Sistem, Arkaplan (persistent), AnaSahneObjesi, Logo, Baslik,
//   SahneAc:Menu ("Play", caption SahneAc:MenuTxt; carries MenuKonturol),
//   DigerOyunlarBaslik ("More games"), MenuTetikle (carries MenuTetikle),
//   Oyunlarim#0 .. Oyunlarim#14 (an entry: OyunlarDurum of game i + 1; pressed: URlAc(i + 1);
//     children Resim#i the picture, Cerceve#i its lower band, Golge#i the icon's backing,
//     Simge#i the status icon),
//   TekSeferSorPanel (first-run language panel), IlkDilBaslik, YeniDilDegis:0 .. YeniDilDegis:3,
//   Kamera (the scene's SadeceKamera)
#include <string>

#include "engine/runtime.h"
#include "scenes/layout.h"
#include "scenes/persistent_object.h"
#include "scenes/scene_builders.h"
#include "scenes/text_slots.h"
#include "services/menu_tetikle.h"
#include "services/name_panel.h"
#include "shell/menu_konturol.h"
#include "shell/oyun_dil_ayar.h"
#include "shell/persistence.h"
#include "shell/scene_table.h"
#include "shell/text_ids.h"

namespace scenes {

namespace {

// ---- shell: the first-run language panel ---------------------------------------------------
// Shown from the start of an installation's very first run instead of AnaSahneObjesi (the
// language component decides); each button chooses its language, then hides the panel and
// shows AnaSahneObjesi, and the name panel asks for the player's name when there is none. The scene hands both objects
// to the surviving persistent object's language component here, when it designs them: entering this scene again builds
// a copy of the persistent object that is removed at creation, and the first object with the tag is the one that stays.
void buildFirstRunPanel(engine::Runtime& rt, engine::Object& main, shell::SadeceKamera& kamera) {
  namespace tid = shell::text_id;
  engine::Object& panel = rootImage(rt, "TekSeferSorPanel", {40, 190, 640, 900}, "ui/panel");
  panel.hide();
  engine::Object& title = addText(panel, "IlkDilBaslik", {40, 50, 560, 120}, "", 52, kGold);
  title.get<engine::Text>()->bold = true;
  translate(kamera.Textler, title, tid::kChooseLanguage);

  engine::Object* sistem = rt.findByTag(shell::kPersistentTag);
  engine::Ref<shell::OyunDilAyar> dil = sistem ? sistem->get<shell::OyunDilAyar>() : nullptr;
  engine::Ref<services::NamePanel> ad = sistem ? sistem->get<services::NamePanel>() : nullptr;
  engine::ObjRef panelRef = &panel, mainRef = &main;
  for (int i = 0; i < shell::kLanguageCount; ++i) {
    const std::string name = "YeniDilDegis:" + std::to_string(i);
    engine::Object& b = addImageButton(panel, name, {80, 220.0f + i * 160.0f, 480, 130}, "ui/button_normal",
                                       [dil, ad, i, panelRef, mainRef] {
                                         if (dil) dil->YeniDilDegis(i);
                                         if (panelRef) panelRef->hide();
                                         if (mainRef) mainRef->show();
                                         // Then the player's name, in the language just chosen.
                                         if (ad) ad->askFirstName();
                                       });
    addImage(b, name + "Bayrak", {24, 20, 135, 90}, "Bayraklar/" + std::to_string(i + 1));
    engine::Object& label = addText(b, name + "Txt", {180, 0, 280, 130}, "", 44);
    translate(kamera.Textler, label, tid::kLanguageNames[i]);
  }
  if (dil) {
    dil->AnaSahneObjesi = &main;
    dil->TekSeferSorPanel = &panel;
  }
}
// ---- end shell ------------------------------------------------------------------------------

// The maker's other games: five columns of three rows. An entry shows dimmed until its check
// finds the game installed; the status icon starts as the download icon.
void buildOtherGames(engine::Object& main, shell::SadeceKamera& kamera) {
  constexpr engine::Color kDimmed{0.45f, 0.45f, 0.52f, 1.0f};
  constexpr engine::Color kDimBand{0.30f, 0.30f, 0.38f, 0.9f};
  addSlotText(kamera.Textler, main, "DigerOyunlarBaslik", {60, 738, 600, 56}, shell::text_id::kMoreGames, "", 40,
              kGold);
  engine::Object& holder = place(main.createChild("MenuTetikle"), {40, 808, 640, 400});
  auto& menu = holder.add<services::MenuTetikle>();
  menu.Dowland = "ui/icon_download";
  menu.Play = "ui/icon_play";
  engine::Ref<services::MenuTetikle> menuRef = &menu;
  for (int i = 0; i < services::MenuTetikle::kGameCount; ++i) {
    const std::string n = "#" + std::to_string(i);
    const int32_t number = i + 1;
    engine::Object& entry = place(holder.createChild("Oyunlarim" + n),
                                  {static_cast<float>(i % 5) * 132.0f, static_cast<float>(i / 5) * 132.0f, 112, 112});
    entry.add<engine::Button>([menuRef, number] {
      if (auto* m = menuRef.get()) m->URlAc(number);
    });
    auto& durum = entry.add<services::OyunlarDurum>();
    durum.PaketAdi = std::to_string(number);
    addImage(entry, "Resim" + n, {0, 0, 112, 112}, "ui/app_icon", kDimmed);
    addImage(entry, "Cerceve" + n, {0, 92, 112, 20}, "", kDimBand);
    addImage(entry, "Golge" + n, {66, 66, 46, 46}, "", kShade);
    addImage(entry, "Simge" + n, {70, 70, 38, 38}, "ui/icon_download");
    menu.Oyunlarim.push_back(&durum);
  }
}

}  // namespace

void buildApps(engine::Runtime& rt) {
  buildSecondPersistentObject(rt);
  buildPersistentObject(rt);

  engine::Object& main = place(rt.create("AnaSahneObjesi"), {0, 0, engine::kCanvasWidth, engine::kCanvasHeight});
  addImage(main, "Logo", {262, 130, 196, 196}, "ui/app_icon");
  engine::Object& baslik = addText(main, "Baslik", {60, 350, 600, 110}, "Quillmere", 84, kGold);
  baslik.get<engine::Text>()->bold = true;

  // ---- shell: the scene's texts and the first-run language panel
  auto& kamera = rt.create("Kamera").add<shell::SadeceKamera>();
  translate(kamera.Textler, baslik, shell::scene::titleOf(shell::scene::kApps));

  engine::Ref<shell::MenuKonturol> menu = &main.add<shell::MenuKonturol>();
  engine::Object& play = addSlotButton(
      kamera.Textler, main, "SahneAc:Menu", {120, 520, 480, 150}, "ui/button_menu", shell::text_id::kPlay,
      [menu] {
        if (auto* m = menu.get()) m->SahneAc(shell::scene::kMenu);
      },
      56);
  play.child(0)->get<engine::Text>()->bold = true;
  buildOtherGames(main, kamera);
  buildFirstRunPanel(rt, main, kamera);
}

}  // namespace scenes
