// The other-games menu's scan and presses (see menu_tetikle.h).
#include "services/menu_tetikle.h"

#include <charconv>

#include "engine/object.h"
#include "engine/runtime.h"
#include "engine/web.h"
#include "shell/sesler.h"
#include "shell/web_address.h"

namespace services {

namespace {

constexpr const char* kExtraKey = "arguments";
constexpr const char* kExtraValue = "deneme";

}  // namespace

// ---------------------------------------------------------------------------------------
// OyunlarDurum

OyunlarDurum::OyunlarDurum() {
  expose("PaketAdi", [this] { return PaketAdi; });
}

// A missing child leaves its reference empty, which is why the code that sets icons and colours
// checks each reference before using it.
void OyunlarDurum::onCreate() {
  engine::Object& o = object();
  if (engine::Object* c = o.child(0)) Resim = c->get<engine::Image>();
  if (engine::Object* c = o.child(3)) Simge = c->get<engine::Image>();
}

// ---------------------------------------------------------------------------------------
// MenuTetikle

MenuTetikle::MenuTetikle() {
  expose("PaketAdi", [this] { return PaketAdi; });
  expose("Artan", [this] { return Artan; });
}

void MenuTetikle::onStart() {
  // Started once every entry has taken its images (their creation steps come before this).
  if (!Oyunlarim.empty()) startRoutine(scan());
}

// Each step first puts the entry's package id into PaketAdi, then checks that id. Nothing suspends
// between the two, so a press, which also writes PaketAdi, can only fall between steps. There is
// no wait after the last entry: fifteen entries take fourteen waits, about 2.8 s.
engine::Routine MenuTetikle::scan() {
  for (Artan = 0; static_cast<size_t>(Artan) < Oyunlarim.size(); ++Artan) {
    if (auto* entry = Oyunlarim[static_cast<size_t>(Artan)].get()) mapNumber(entry->PaketAdi);
    // Without the installed-apps bridge the entry keeps the icon and colours it already has.
    if (runtime().apps().available()) UyggulamKonturol(PaketAdi, Artan);
    if (static_cast<size_t>(Artan) + 1 < Oyunlarim.size()) co_await engine::waitSeconds(kScanStep);
  }
}

// Game 1 is row 0 of the table and game 15 is row 14. The table comes from the settings, so it may
// be short or hold something other than text; such a row is logged and PaketAdi stays.
void MenuTetikle::mapNumber(int64_t number) {
  if (number < 1 || number > kGameCount) return;
  const nlohmann::json& table = runtime().settings().get("otherGames");
  const size_t row = static_cast<size_t>(number - 1);
  if (!table.is_array() || row >= table.size() || !table[row].is_string() || table[row].get<std::string>().empty()) {
    runtime().log().write("MenuTetikle: the setting otherGames has no package id for game " + std::to_string(number));
    return;
  }
  PaketAdi = table[row].get<std::string>();
}

// The whole string must be a number: "7" is taken, while "7a", " 7" and an empty string change
// nothing. The range is left to the other overload.
void MenuTetikle::mapNumber(const std::string& decimal) {
  int64_t number = 0;
  const char* end = decimal.data() + decimal.size();
  auto [at, ec] = std::from_chars(decimal.data(), end, number);
  if (ec != std::errc() || at != end || decimal.empty()) return;
  mapNumber(number);
}

// A launch intent for the package counts as proof that it is installed. Without one only the
// status icon changes, and the pictures keep the colour they had.
void MenuTetikle::UyggulamKonturol(const std::string& UygulamaAdi, int32_t deger) {
  if (deger < 0 || static_cast<size_t>(deger) >= Oyunlarim.size()) return;
  OyunlarDurum* entry = Oyunlarim[static_cast<size_t>(deger)].get();
  if (!entry) return;
  auto intent = runtime().apps().launchIntentFor(UygulamaAdi);
  if (!intent) {
    if (auto* s = entry->Simge.get()) s->sprite = Dowland;
    return;
  }
  intent->putExtra(kExtraKey, kExtraValue);
  if (auto* s = entry->Simge.get()) s->sprite = Play;
  if (auto* r = entry->Resim.get()) r->color = engine::kWhite;
  if (engine::Object* second = entry->object().child(1))
    if (auto* image = second->get<engine::Image>()) image->color = engine::kWhite;
}

// Sets the same PaketAdi the scan works on. Each way the launch can fail, with no bridge, no
// intent or a refused start, ends at the store page.
void MenuTetikle::URlAc(int32_t GelenDeger) {
  shell::Sesler::SesOynat(shell::kSoundClick);
  mapNumber(GelenDeger);
  engine::InstalledApps& apps = runtime().apps();
  if (!apps.available()) {
    runtime().log().write("MenuTetikle: the package manager is unavailable; opening the store page of " + PaketAdi);
    openStorePage();
    return;
  }
  // Asked again here instead of relying on the icon, since the game may have been installed or
  // removed after the scan passed its entry.
  auto intent = apps.launchIntentFor(PaketAdi);
  if (!intent) {
    openStorePage();
    return;
  }
  intent->putExtra(kExtraKey, kExtraValue);
  if (!apps.start(*intent)) {
    runtime().log().write("MenuTetikle: " + PaketAdi + " could not be started; opening its store page");
    openStorePage();
    return;
  }
  runtime().log().write("MenuTetikle: started " + PaketAdi);
}

void MenuTetikle::openStorePage() {
  engine::Runtime& rt = runtime();
  // PaketAdi is still empty when no number has yet led to a usable row, so there is no page to
  // name.
  if (PaketAdi.empty()) {
    rt.log().write("MenuTetikle: no game chosen yet; no store page to open");
    return;
  }
  shell::openWebAddress(rt, shell::storeDetailsPage(rt, PaketAdi), "MenuTetikle");
}

}  // namespace services
