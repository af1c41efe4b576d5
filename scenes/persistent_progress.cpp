// What the progress subsystem puts on the persistent object "Sistem" (see persistent_object.h):
// the gold wallet with its on-screen display and the level-result store with its panel
// operations.
//
// Driver-visible names (children of Sistem):
//   AltinGosterge   the gold display, top left: the coin icon and the gold text
//     AltinResim    the coin icon
//     AltinTxt      the current gold as a plain number (AltinVeri.AltinTxt)
#include "engine/object.h"
#include "engine/ui.h"
#include "progress/altin_veri.h"
#include "progress/tetikle.h"
#include "scenes/layout.h"
#include "scenes/persistent_object.h"

namespace scenes {

void addProgressParts(engine::Object& sistem) {
  engine::Object& gosterge = addImage(sistem, "AltinGosterge", {16, 16, 220, 72}, "", kShade);
  addImage(gosterge, "AltinResim", {8, 6, 60, 60}, "ui/coin");
  engine::Object& txt = addText(gosterge, "AltinTxt", {76, 6, 136, 60}, "", 40.0f, kGold);
  txt.get<engine::Text>()->align = engine::Align::Left;
  txt.get<engine::Text>()->bold = true;

  auto& wallet = sistem.add<progress::AltinVeri>();
  wallet.AltinTxt = txt.get<engine::Text>();
  sistem.add<progress::Tetikle>();
}

}  // namespace scenes
