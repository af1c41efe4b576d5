// Scene "Apps": the first scene. It creates the persistent objects and shows the title screen.
//
// Driver-visible names: Sistem, Arkaplan (persistent), AnaSahneObjesi, Baslik
#include "engine/runtime.h"
#include "scenes/layout.h"
#include "scenes/persistent_object.h"
#include "scenes/scene_builders.h"

namespace scenes {

void buildApps(engine::Runtime& rt) {
  buildSecondPersistentObject(rt);
  buildPersistentObject(rt);

  engine::Object& main = place(rt.create("AnaSahneObjesi"), {0, 0, engine::kCanvasWidth, engine::kCanvasHeight});
  addImage(main, "Logo", {232, 220, 256, 256}, "ui/app_icon");
  addText(main, "Baslik", {60, 500, 600, 110}, "Quillmere", 84, kGold).get<engine::Text>()->bold = true;
}

}  // namespace scenes
