// Scene "Apps": the first scene. It creates the persistent objects and shows the title screen.
//
// Driver-visible names: Sistem, Arkaplan (persistent), AnaSahneObjesi, Baslik,
//   TekSeferSorPanel (first-run language panel), IlkDilBaslik, YeniDilDegis:0 .. YeniDilDegis:3,
//   Kamera (the scene's SadeceKamera)
#include <string>

#include "engine/runtime.h"
#include "scenes/layout.h"
#include "scenes/text_slots.h"
#include "scenes/persistent_object.h"
#include "scenes/scene_builders.h"
#include "shell/oyun_dil_ayar.h"
#include "shell/persistence.h"
#include "shell/text_ids.h"

namespace scenes {

namespace {

// ---- shell: the first-run language panel ---------------------------------------------------
// Shown from the start of an installation's very first run instead of AnaSahneObjesi (the
// language component decides); each button chooses its language, then hides the panel and
// shows AnaSahneObjesi. The scene hands both objects to the surviving persistent object's
// language component here, when it designs them: entering this scene again builds a copy of
// the persistent object that is removed at creation, and the first object with the tag is the
// one that stays.
void buildFirstRunPanel(engine::Runtime& rt, engine::Object& main, shell::SadeceKamera& kamera) {
  namespace tid = shell::text_id;
  engine::Object& panel = rootImage(rt, "TekSeferSorPanel", {40, 190, 640, 900}, "ui/panel");
  panel.hide();
  engine::Object& title = addText(panel, "IlkDilBaslik", {40, 50, 560, 120}, "", 52, kGold);
  title.get<engine::Text>()->bold = true;
  translate(kamera.Textler, title, tid::kChooseLanguage);

  engine::Object* sistem = rt.findByTag(shell::kPersistentTag);
  engine::Ref<shell::OyunDilAyar> dil = sistem ? sistem->get<shell::OyunDilAyar>() : nullptr;
  engine::ObjRef panelRef = &panel, mainRef = &main;
  for (int i = 0; i < shell::kDilSayisi; ++i) {
    const std::string name = "YeniDilDegis:" + std::to_string(i);
    engine::Object& b = addImageButton(panel, name, {80, 220.0f + i * 160.0f, 480, 130}, "ui/button_normal",
                                       [dil, i, panelRef, mainRef] {
                                         if (dil) dil->YeniDilDegis(i);
                                         if (panelRef) panelRef->hide();
                                         if (mainRef) mainRef->show();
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

}  // namespace

void buildApps(engine::Runtime& rt) {
  buildSecondPersistentObject(rt);
  buildPersistentObject(rt);

  engine::Object& main = place(rt.create("AnaSahneObjesi"), {0, 0, engine::kCanvasWidth, engine::kCanvasHeight});
  addImage(main, "Logo", {232, 220, 256, 256}, "ui/app_icon");
  engine::Object& baslik = addText(main, "Baslik", {60, 500, 600, 110}, "Quillmere", 84, kGold);
  baslik.get<engine::Text>()->bold = true;

  // ---- shell: the scene's texts and the first-run language panel
  auto& kamera = rt.create("Kamera").add<shell::SadeceKamera>();
  translate(kamera.Textler, baslik, shell::text_id::kTitleApps);
  buildFirstRunPanel(rt, main, kamera);
}

}  // namespace scenes
