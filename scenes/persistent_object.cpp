// The persistent objects.
//
// Driver-visible names:
//   Sistem        the object tagged "DonTLoad"; components DontDestroySc, JsonDataOku
//     child 0 AnaSes     main audio source
//     child 1 SesCalar   effect player
//     child 2 AyarlarObje  the settings panel (hidden until opened)
//     later children: what persistent_progress.cpp, persistent_shell.cpp and
//     persistent_services.cpp add (the gold display, the settings icon, the leaderboard
//     overlay); each of those files lists its own names
//   Arkaplan      the object tagged "DonTLoadA" (component SadeceDontLoad): the background
#include "scenes/persistent_object.h"

#include "engine/runtime.h"
#include "questions/json_data_oku.h"
#include "scenes/layout.h"
#include "shell/persistence.h"

namespace scenes {

engine::Object& buildPersistentObject(engine::Runtime& rt) {
  engine::Object& sistem = rt.create("Sistem");
  sistem.setTag(shell::kPersistentTag);
  sistem.rect = {0, 0, engine::kCanvasWidth, engine::kCanvasHeight};
  sistem.layer = 10;  // shared panels are drawn over every scene
  sistem.add<shell::DontDestroySc>();
  sistem.add<questions::JsonDataOku>();

  sistem.createChild("AnaSes").add<engine::AudioSource>();
  sistem.createChild("SesCalar").add<engine::AudioSource>();
  engine::Object& ayarlar = place(sistem.createChild("AyarlarObje"), {40, 110, 640, 1060});
  ayarlar.hide();

  addProgressParts(sistem);
  addShellParts(sistem);
  addServicesParts(sistem);
  return sistem;
}

engine::Object& buildSecondPersistentObject(engine::Runtime& rt) {
  engine::Object& bg = rootImage(rt, "Arkaplan", {0, 0, engine::kCanvasWidth, engine::kCanvasHeight}, "ui/background");
  bg.setTag(shell::kSecondPersistentTag);
  bg.layer = -10;
  bg.add<shell::SadeceDontLoad>();
  return bg;
}

}  // namespace scenes
