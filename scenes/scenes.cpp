// Registers every scene under its name.
#include "scenes/scenes.h"

#include <string>

#include "engine/runtime.h"
#include "scenes/layout.h"
#include "scenes/text_slots.h"
#include "scenes/levels_scene.h"
#include "scenes/scene_builders.h"
#include "shell/oyun_dil_ayar.h"
#include "shell/text_ids.h"

namespace scenes {

// Driver-visible names of a placeholder: Ekran, Baslik (the title, from the text table), Kamera.
void buildPlaceholder(engine::Runtime& rt, const char* title) {
  engine::Object& root = place(rt.create("Ekran"), {0, 0, engine::kCanvasWidth, engine::kCanvasHeight});
  engine::Object& baslik = addText(root, "Baslik", {60, 560, 600, 120}, title, 64, kGold);
  // shell: the title comes from the text table through the scene's SadeceKamera.
  if (int32_t id = shell::text_id::sceneTitle(title); id >= 0)
    translate(rt.create("Kamera").add<shell::SadeceKamera>().Textler, baslik, id);
}

void registerAll(engine::Runtime& rt) {
  rt.registerScene("Apps", buildApps);
  rt.registerScene("Levels", buildLevels);
  rt.registerScene("Picture", buildPicture);
  rt.registerScene("Classic", buildClassic);
  rt.registerScene("Survival", buildSurvival);
  rt.registerScene("Trivia", buildTrivia);
  rt.registerScene("Menu", buildMenu);
  rt.registerScene("Mod", buildMod);
  // Every scene of the game that has no screen of its own yet shows its title.
  for (const char* name : kSceneNames)
    if (!rt.hasScene(name)) rt.registerScene(name, [name](engine::Runtime& r) { buildPlaceholder(r, name); });
}

}  // namespace scenes
