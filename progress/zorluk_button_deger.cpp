// The difficulty button (see zorluk_button_deger.h).
#include "progress/zorluk_button_deger.h"

#include "engine/runtime.h"
#include "keys/keys.h"
#include "shell/scene_table.h"

namespace progress {

ZorlukButtonDeger::ZorlukButtonDeger() {
  expose("BasLangicSoruID", [this] { return BasLangicSoruID; });
  expose("SoruBaslangicDeger", [] { return SoruBaslangicDeger; });
}

void ZorlukButtonDeger::SoruGelsin(int32_t Zorluk) {
  runtime().prefs().setInt(keys::Zorluk, Zorluk);
  // The static member carries the number across the scene change, so it is set before loadScene: a
  // button with BasLangicSoruID 21 starts a game of questions 21 to 30.
  SoruBaslangicDeger = BasLangicSoruID;
  runtime().loadScene(shell::scene::kClassic);
}

}  // namespace progress
