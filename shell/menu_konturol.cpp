// The menu screens' actions (see menu_konturol.h).
#include "shell/menu_konturol.h"

#include "engine/runtime.h"
#include "shell/leaderboard_screen.h"
#include "shell/panels.h"
#include "shell/persistence.h"
#include "shell/sesler.h"
#include "shell/web_address.h"

namespace shell {

namespace {

// Turns button presses into scene loads, opened addresses, a quit, or panels shown and hidden.
// Tagged objects are looked up afresh on each press, and one that is not found leaves the screen
// unchanged. UrlTxt alone carries state from one press to the next.
constexpr const char* kDeveloperPath = "/store/apps/developer?id=Quorvel";

// Child `index` of the shown object tagged `tag`, shown or hidden; nothing when either is missing.
void setPanel(engine::Runtime& rt, const char* tag, size_t index, bool shown) {
  // The child is picked by position, so reordering the holder's children changes which panel is
  // switched.
  if (engine::Object* holder = shownWithTag(rt, tag))
    if (engine::Object* panel = holder->child(index)) panel->setShown(shown);
}

}  // namespace

MenuKonturol::MenuKonturol() {
  expose("UrlTxt", [this] { return UrlTxt; });
}

void MenuKonturol::SahneAc(const std::string& SahneAdi) {
  Sesler::SesOynat(kSoundClick);
  runtime().loadScene(SahneAdi);
}

void MenuKonturol::UrLac(int32_t UrID) {
  Sesler::SesOynat(kSoundClick);
  engine::Runtime& rt = runtime();
  // The address is joined anew on each press with id 1; other ids reuse the last text, even if the
  // setting has changed since.
  if (UrID == 1) UrlTxt = rt.settings().getString("storeUrl") + kDeveloperPath;
  if (UrlTxt.empty()) return;
  openWebAddress(rt, UrlTxt, "MenuKonturol");
}

void MenuKonturol::UygulamaKapat() {
  Sesler::SesOynat(kSoundClick);
  runtime().quit();
}

void MenuKonturol::BulVeAc(const std::string& BulunacakTag) {
  Sesler::SesOynat(kSoundClick);
  if (BulunacakTag == kPersistentTag) setPanel(runtime(), kPersistentTag, 2, true);
  else if (BulunacakTag == "AnimasYonlar") setPanel(runtime(), "AnimasYonlar", 0, true);
}

// "Buttonlar" is handled only here: BulVeAc ignores that tag, so it cannot show that panel again.
void MenuKonturol::BulVeKapat(const std::string& BulunacakTag) {
  Sesler::SesOynat(kSoundClick);
  if (BulunacakTag == kPersistentTag) setPanel(runtime(), kPersistentTag, 2, true);  // shows it, as BulVeAc does
  else if (BulunacakTag == "AnimasYonlar" || BulunacakTag == "Buttonlar")
    setPanel(runtime(), BulunacakTag.c_str(), 0, false);
}

void MenuKonturol::LeaderBoardShow() {
  engine::Object* sistem = runtime().findByTag(kPersistentTag);
  // Found through the interface; a missing object and a missing component both end in the same log
  // line.
  auto* screen = sistem ? sistem->get<LeaderboardScreen>() : nullptr;
  if (!screen) {
    runtime().log().write("MenuKonturol: no sign-in component on the persistent object; no leaderboard");
    return;
  }
  screen->OnShowLeaderBoard();
}

}  // namespace shell
