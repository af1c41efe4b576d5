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
#include <string>

#include "engine/object.h"
#include "engine/ui.h"
#include "scenes/layout.h"
#include "scenes/text_slots.h"
#include "scenes/persistent_object.h"
#include "services/ads.h"
#include "shell/oyun_dil_ayar.h"
#include "shell/text_ids.h"
#include "services/basit.h"
#include "services/games_services.h"

namespace scenes {

namespace {

// The overlay's fixed captions follow the game language like the persistent object's other
// texts (the shell's parts are added before these).
void translateOnSistem(engine::Object& sistem, engine::Object& text, int32_t id) {
  if (auto* dil = sistem.get<shell::OyunDilAyar>()) translate(dil->Textler, text, id);
}

void buildLeaderboardOverlay(engine::Object& sistem, services::GamesServices& layer) {
  engine::Object& overlay = place(sistem.createChild("LeaderboardOverlay"),
                                  {0, 0, engine::kCanvasWidth, engine::kCanvasHeight});
  overlay.hide();
  layer.LeaderboardOverlay = &overlay;

  engine::Object& shade = addImage(overlay, "LeaderboardShade", {0, 0, engine::kCanvasWidth, engine::kCanvasHeight},
                                   "", kShade);
  shade.add<engine::Button>();  // no operation: it only keeps taps from the scene beneath

  addImage(overlay, "LeaderboardDolgu", {60, 160, 600, 960}, "", kNavy);  // the screen does not show through
  engine::Object& panel = addImage(overlay, "LeaderboardPanel", {50, 150, 620, 980}, "ui/panel");
  addImage(panel, "LeaderboardTrophy", {40, 30, 80, 80}, "ui/trophy");
  engine::Object& title = addText(panel, "LeaderboardTitle", {130, 40, 450, 60}, "Leaderboard", 48.0f, kGold);
  translateOnSistem(sistem, title, shell::text_id::kLeaderboard);
  layer.LeaderboardStatus = addText(panel, "LeaderboardStatus", {40, 130, 540, 50}, "", 30.0f)
                                .get<engine::Text>();
  for (int i = 0; i < services::GamesServices::kRows; ++i) {
    engine::Object& row = addText(panel, "LeaderboardRows#" + std::to_string(i), {60, 190.0f + 56.0f * static_cast<float>(i), 500, 50}, "",
                                  34.0f);
    row.get<engine::Text>()->align = engine::Align::Left;
    layer.LeaderboardRows.push_back(row.get<engine::Text>());
  }
  layer.LeaderboardOwn = addText(panel, "LeaderboardOwn", {40, 770, 540, 50}, "", 32.0f, kGold)
                             .get<engine::Text>();
  engine::Ref<services::GamesServices> layerRef(&layer);
  engine::Object& close = addButton(panel, "hideLeaderboard", {160, 850, 300, 100}, "ui/button_menu", "Close", [layerRef] {
    if (auto* l = layerRef.get()) l->hideLeaderboard();
  });
  translateOnSistem(sistem, *close.child(0), shell::text_id::kClose);
}

}  // namespace

void addServicesParts(engine::Object& sistem) {
  auto& layer = sistem.add<services::GamesServices>();
  sistem.add<services::Basit>();
  sistem.add<services::TestReklam>();
  buildLeaderboardOverlay(sistem, layer);
}

}  // namespace scenes
