// What the shell subsystem puts on the persistent object "Sistem" (see persistent_object.h):
// the sound component, the language component, the settings panel's contents under child 2
// "AyarlarObje", and the small settings button that opens that panel.
//
// Driver-visible names (all on the persistent object, so in every scene):
//   BulVeAc:DonTLoad     the settings icon, top right: remembers the language
//                        (Tetikle.AyarlarPanelIlk) and shows child 2 (the settings panel)
//   AyarlarObje          the settings panel (child 2, hidden until opened)
//     AyarlarPerde       the shade behind the panel; takes the taps that miss the panel
//     AyarlarDolgu       the opaque fill behind the panel's picture
//     AyarlarZemin       the panel's picture
//     AyarlarBaslik      title "Settings"
//     DilBaslik          heading "Language"
//     OyunDilDegisGeri   arrow: previous language
//     OYunDilResim       the flag of the current language
//     OyunDilDegis       arrow: next language
//     DilAdi             the current language's own name
//     YeniDilDegis:0#1 .. YeniDilDegis:3#1   the four flags as direct choices (the first
//                        scene's first-run panel has the plain YeniDilDegis:0..3)
//     SesBaslik          heading "Sound"
//     ONSesButton        shown while sound is on; pressed: SesAcKapat(false), then swaps
//       ONSesButtonTxt   caption "On"
//       SesAcKapat:false the same control under its operation's name, over the face
//     OFFSesButton       shown while muted; pressed: SesAcKapat(true), then swaps
//       OFFSesButtonTxt  caption "Off"
//       SesAcKapat:true  the same control under its operation's name, over the face
//     SahneDeDataDilOnay the confirm control "OK": hides the panel, then carries a language
//                        change into a running game (Tetikle.SahneDeDataDilOnay)
//       SahneDeDataDilOnayTxt
//     DatAC              "Our website": clicks (Tetikle.SesTekSefer) and opens the maker's
//                        web site (Tetikle.DatAC)
//       DatACTxt
#include <functional>
#include <string>

#include "engine/object.h"
#include "engine/runtime.h"
#include "progress/tetikle.h"
#include "scenes/layout.h"
#include "scenes/persistent_object.h"
#include "scenes/text_slots.h"
#include "shell/oyun_dil_ayar.h"
#include "shell/sesler.h"
#include "shell/text_ids.h"

namespace scenes {

namespace {

namespace tid = shell::text_id;

// The settings panel, in the panel's own coordinates (640 x 1060). The player-name rows between
// the sound switch and the confirm row are the services' (persistent_services.cpp).
void buildSettingsPanel(engine::Object& ayarlar, shell::OyunDilAyar& dil, shell::Sesler& ses,
                        const engine::Ref<progress::Tetikle>& tetikle) {
  // Modal: the shade covers the whole canvas behind the panel and swallows taps that would
  // otherwise reach the scene's buttons underneath.
  engine::Object& perde =
      addImage(ayarlar, "AyarlarPerde", {-ayarlar.rect.x, -ayarlar.rect.y, engine::kCanvasWidth, engine::kCanvasHeight},
               "", kShade);
  perde.add<engine::Button>([] {});
  // The panel picture lets a little through; the fill behind it keeps the screen's texts from
  // showing through the panel's own.
  addImage(ayarlar, "AyarlarDolgu", {10, 10, 620, 1040}, "", kNavy);
  addImage(ayarlar, "AyarlarZemin", {0, 0, 640, 1060}, "ui/panel");
  addSlotText(dil.Textler, ayarlar, "AyarlarBaslik", {40, 40, 560, 80}, tid::kSettingsTitle, "", 56, kGold)
      .get<engine::Text>()
      ->bold = true;

  // Language: arrows around the flag, the language's name, and the four flags to pick from.
  addSlotText(dil.Textler, ayarlar, "DilBaslik", {40, 150, 560, 50}, tid::kLanguageLabel, "", 38);
  addImageButton(ayarlar, "OyunDilDegisGeri", {70, 240, 100, 100}, "ui/arrow_left", [&dil] { dil.OyunDilDegisGeri(); });
  engine::Object& flag = addImage(ayarlar, "OYunDilResim", {200, 210, 240, 160}, dil.OyunDilResimList.front());
  dil.OYunDilResim = flag.get<engine::Image>();
  addImageButton(ayarlar, "OyunDilDegis", {470, 240, 100, 100}, "ui/arrow_right", [&dil] { dil.OyunDilDegis(); });
  addSlotText(dil.Textler, ayarlar, "DilAdi", {40, 380, 560, 50}, tid::kLanguageName, "", 40, kGold);
  for (int i = 0; i < shell::kLanguageCount; ++i) {
    const engine::Rect r{44.0f + i * 144.0f, 450, 120, 80};
    addImageButton(ayarlar, "YeniDilDegis:" + std::to_string(i) + "#1", r, dil.OyunDilResimList[i],
                   [&dil, i] { dil.YeniDilDegis(i); });
  }

  // Sound: one switch, two faces at the same place; each face's binding swaps them.
  addSlotText(dil.Textler, ayarlar, "SesBaslik", {40, 546, 560, 46}, tid::kSoundLabel, "", 38);
  engine::Object& on = addImageButton(ayarlar, "ONSesButton", {270, 594, 100, 100}, "ui/sound_on", {});
  engine::Object& off = addImageButton(ayarlar, "OFFSesButton", {270, 594, 100, 100}, "ui/sound_off", {});
  addSlotText(dil.Textler, on, "ONSesButtonTxt", {-70, 100, 240, 44}, tid::kSoundOn, "", 32);
  addSlotText(dil.Textler, off, "OFFSesButtonTxt", {-70, 100, 240, 44}, tid::kSoundOff, "", 32);
  engine::ObjRef onRef = &on, offRef = &off;
  std::function<void()> mute = [&ses, onRef, offRef] {
    ses.SesAcKapat(false);
    onRef->hide();
    offRef->show();
  };
  std::function<void()> unmute = [&ses, onRef, offRef] {
    ses.SesAcKapat(true);
    offRef->hide();
    onRef->show();
  };
  on.get<engine::Button>()->onPress = mute;
  off.get<engine::Button>()->onPress = unmute;
  // Each face is named after the Sesler field that shows it; the button over the face carries
  // the name of the operation it is bound to, so the switch answers to both. A tap reaches the
  // topmost button only, so it acts once.
  place(on.createChild("SesAcKapat:false"), {0, 0, 100, 100}).add<engine::Button>(mute);
  place(off.createChild("SesAcKapat:true"), {0, 0, 100, 100}).add<engine::Button>(unmute);
  off.hide();
  ses.ONSesButton = &on;
  ses.OFFSesButton = &off;

  // Confirm: the panel closes, and a running game shows its question in the new language.
  engine::ObjRef panel = &ayarlar;
  engine::Object& ok = addImage(ayarlar, "SahneDeDataDilOnay", {330, 950, 270, 90}, "ui/button_normal");
  ok.add<engine::Button>([panel, tetikle] {
    panel->hide();
    if (auto* t = tetikle.get()) t->SahneDeDataDilOnay();
  });
  addSlotText(dil.Textler, ok, "SahneDeDataDilOnayTxt", {0, 0, 270, 90}, tid::kConfirm, "", 40);

  // Beside it, the maker's web site.
  addSlotButton(
      dil.Textler, ayarlar, "DatAC", {40, 950, 270, 90}, "ui/button_menu", tid::kWebsite,
      [tetikle] {
        if (auto* t = tetikle.get()) {
          t->SesTekSefer();
          t->DatAC();
        }
      },
      34);
}

}  // namespace

void addShellParts(engine::Object& sistem) {
  auto& ses = sistem.add<shell::Sesler>();
  ses.AnaSes = sistem.child(0)->get<engine::AudioSource>();

  auto& dil = sistem.add<shell::OyunDilAyar>();
  dil.OyunDilResimList = {"Bayraklar/1", "Bayraklar/2", "Bayraklar/3", "Bayraklar/4"};
  engine::Object& ayarlar = *sistem.child(2);
  dil.AyarlarObje = &ayarlar;
  // The level-result store is already on the object (persistent_progress.cpp runs first).
  engine::Ref<progress::Tetikle> tetikle = sistem.get<progress::Tetikle>();
  buildSettingsPanel(ayarlar, dil, ses, tetikle);

  // The persistent object's own settings icon, on every screen (the menu also has a settings
  // button of its own, BulVeAc:DonTLoad#1). It clicks like every menu action and remembers
  // the language the panel opens with.
  engine::ObjRef panel = &ayarlar;
  addImageButton(sistem, "BulVeAc:DonTLoad", {646, 14, 60, 60}, "ui/settings", [panel, tetikle] {
    shell::Sesler::SesOynat(shell::kSoundClick);
    if (auto* t = tetikle.get()) t->AyarlarPanelIlk();
    panel->show();
  });
}

}  // namespace scenes
