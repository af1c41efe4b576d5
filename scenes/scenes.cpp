// Registers every scene under its name.
#include "scenes/scenes.h"

#include <string>

#include "engine/runtime.h"
#include "scenes/layout.h"
#include "scenes/scene_builders.h"

namespace scenes {

void buildPlaceholder(engine::Runtime& rt, const char* title) {
  engine::Object& root = place(rt.create("Ekran"), {0, 0, engine::kCanvasWidth, engine::kCanvasHeight});
  addText(root, "Baslik", {60, 560, 600, 120}, title, 64, kGold);
}

void registerAll(engine::Runtime& rt) {
  rt.registerScene("Apps", buildApps);
  for (const char* name : kSceneNames) {
    if (std::string(name) == "Apps") continue;
    rt.registerScene(name, [name](engine::Runtime& r) { buildPlaceholder(r, name); });
  }
}

}  // namespace scenes
