// Scene "Levels": the eight levels of the classic mode, each open with its progress or
// locked, and after a level click the three difficulties that start a classic game.
// The controller LevelDurum (progress/level_durum.h) sits on the object tagged "Buttonlar";
// the texts come from the text table through the scene's SadeceKamera.
//
// Driver-visible names:
//   Baslik                      the title "Levels"
//   Buttonlar                   tag "Buttonlar"; carries LevelDurum
//     LevelIcerik               child 0
//       Zorluklar               child 0: the difficulty panel, hidden until a level click
//         ZorlukBaslik          "Choose a difficulty"
//         ZorlukButonList#0     easy: child 0 KolayTxt, child 1 KolayDeger "(n/10)"
//         ZorlukButonList#1     medium: child 0 OrtaTxt, child 1 OrtaDeger "(n/10)"
//         ZorButonAcik          the hard button's object, shown by every level click
//           ZorlukButonList#2   hard: child 0 ZorTxt, child 1 ZorDetay (child 0 ZorResim,
//                               child 1 ZorDeger "(n/10)")
//       Seviyeler               child 1: hidden by a level click
//         LevelListe            child 0: the level list
//           LevelButans#0 … LevelButans#7   a level; pressed: ButtonTikla(i + 1), then the
//                               difficulty panel shows and "Seviyeler" hides
//             LevelAcik#i       child 0, the open face: LevelAdi#i, LevelKupa#i, LevelIlerleme#i
//                               (child 2, the progress "(n/30)")
//             LevelKapali#i     child 1, the locked face: LevelKilit#i (the lock),
//                               LevelKapaliAdi#i, LevelKapaliTxt#i "Locked", LevelKilitIpucu#i
//                               what opens it ("10 correct answers in level i")
//         SeviyeBaslik          "Choose a level"
//   GeriDon                     the back control: difficulties -> level list -> "Mod"
//     GeriResim, GeriTxt
//   Kamera                      SadeceKamera
#include "scenes/levels_scene.h"

#include <string>

#include "engine/runtime.h"
#include "engine/ui.h"
#include "progress/level_durum.h"
#include "progress/zorluk_button_deger.h"
#include "scenes/layout.h"
#include "scenes/text_slots.h"
#include "shell/oyun_dil_ayar.h"
#include "shell/persistence.h"
#include "shell/scene_table.h"
#include "shell/sesler.h"
#include "shell/text_ids.h"

namespace scenes {

namespace {

namespace tid = shell::text_id;

constexpr int kLevelButtonCount = 8;
constexpr const char* kEnglishLevelNames[] = {"Level 1", "Level 2", "Level 3", "Level 4",
                                              "Level 5", "Level 6", "Level 7", "Level 8"};

void buildLevelButton(engine::Object& liste, shell::SadeceKamera& kamera, int i, engine::Rect r,
                      std::function<void()> onPress) {
  const std::string n = "#" + std::to_string(i);
  engine::Object& button = addImageButton(liste, "LevelButans" + n, r, "ui/button_menu", std::move(onPress));

  engine::Object& acik = place(button.createChild("LevelAcik" + n), {0, 0, r.w, r.h});
  addSlotText(kamera.Textler, acik, "LevelAdi" + n, {0, 22, r.w, 60}, tid::kLevelNames[i], kEnglishLevelNames[i], 42)
      .get<engine::Text>()
      ->bold = true;
  addImage(acik, "LevelKupa" + n, {34, 98, 44, 44}, "ui/trophy");
  addText(acik, "LevelIlerleme" + n, {70, 92, r.w - 100, 56}, "(0/30)", 38, kGold);

  engine::Object& kapali = place(button.createChild("LevelKapali" + n), {0, 0, r.w, r.h});
  constexpr engine::Color kDimmed{0.70f, 0.72f, 0.80f, 1.0f};
  addImage(kapali, "LevelKilit" + n, {20, 12, 60, 60}, "ui/lock");
  addSlotText(kamera.Textler, kapali, "LevelKapaliAdi" + n, {90, 8, r.w - 100, 44}, tid::kLevelNames[i],
              kEnglishLevelNames[i], 34, kDimmed);
  addSlotText(kamera.Textler, kapali, "LevelKapaliTxt" + n, {90, 50, r.w - 100, 30}, tid::kLocked, "Locked", 26,
              kDimmed);
  // What opens it: 10 correct answers in the level before (the three difficulties together),
  // on two lines at most in every language.
  engine::Object& ipucu = addSlotText(kamera.Textler, kapali, "LevelKilitIpucu" + n, {12, 86, r.w - 24, 72},
                                      tid::kUnlockHint, "", 22, kGold);
  ipucu.get<shell::TextSlot>()->values = {std::to_string(i)};
  kapali.hide();
}

// A difficulty button: caption as child 0; the "(n/10)" label is child 1 of `labelHolder`.
engine::Object& buildDifficultyButton(engine::Object& parent, shell::SadeceKamera& kamera, std::string name,
                                      engine::Rect r, int32_t zorluk, int32_t captionId, const char* english,
                                      const std::string& prefix) {
  engine::Object& button = addImageButton(parent, std::move(name), r, "ui/button_menu", {});
  engine::Ref<progress::ZorlukButtonDeger> deger = &button.add<progress::ZorlukButtonDeger>();
  button.get<engine::Button>()->onPress = [deger, zorluk] {
    shell::Sesler::SesOynat(shell::kSoundClick);
    if (auto* d = deger.get()) d->SoruGelsin(zorluk);
  };
  addSlotText(kamera.Textler, button, prefix + "Txt", {0, 14, r.w, 70}, captionId, english, 48)
      .get<engine::Text>()
      ->bold = true;
  return button;
}

}  // namespace

void buildLevels(engine::Runtime& rt) {
  auto& kamera = rt.create("Kamera").add<shell::SadeceKamera>();

  engine::Object& baslik = place(rt.create("Baslik"), {60, 104, 600, 96});
  auto& baslikTxt = baslik.add<engine::Text>("Levels", 64.0f, kGold);
  baslikTxt.bold = true;
  translate(kamera.Textler, baslik, shell::scene::titleOf(shell::scene::kLevels));

  engine::Object& buttonlar = place(rt.create("Buttonlar"), {0, 0, engine::kCanvasWidth, engine::kCanvasHeight});
  buttonlar.setTag("Buttonlar");
  auto& durum = buttonlar.add<progress::LevelDurum>();
  engine::Object& icerik =
      place(buttonlar.createChild("LevelIcerik"), {0, 0, engine::kCanvasWidth, engine::kCanvasHeight});

  // Child 0: the difficulty panel.
  engine::Object& zorluklar =
      place(icerik.createChild("Zorluklar"), {0, 0, engine::kCanvasWidth, engine::kCanvasHeight});
  zorluklar.hide();
  addSlotText(kamera.Textler, zorluklar, "ZorlukBaslik", {60, 250, 600, 60}, tid::kChooseDifficulty,
              "Choose a difficulty", 44);
  const engine::Rect kolayRect{120, 360, 480, 160}, ortaRect{120, 570, 480, 160}, zorRect{120, 780, 480, 160};
  engine::Object& kolay =
      buildDifficultyButton(zorluklar, kamera, "ZorlukButonList#0", kolayRect, 1, tid::kEasy, "Easy", "Kolay");
  addText(kolay, "KolayDeger", {0, 90, kolayRect.w, 50}, "(0/10)", 36, kGold);
  engine::Object& orta =
      buildDifficultyButton(zorluklar, kamera, "ZorlukButonList#1", ortaRect, 2, tid::kMedium, "Medium", "Orta");
  addText(orta, "OrtaDeger", {0, 90, ortaRect.w, 50}, "(0/10)", 36, kGold);
  engine::Object& zorAcik = place(zorluklar.createChild("ZorButonAcik"), zorRect);
  zorAcik.hide();
  engine::Object& zor = buildDifficultyButton(zorAcik, kamera, "ZorlukButonList#2", {0, 0, zorRect.w, zorRect.h}, 3,
                                              tid::kHard, "Hard", "Zor");
  engine::Object& zorDetay = place(zor.createChild("ZorDetay"), {0, 90, zorRect.w, 50});
  addImage(zorDetay, "ZorResim", {126, 4, 42, 42}, "ui/trophy");
  addText(zorDetay, "ZorDeger", {0, 0, zorRect.w, 50}, "(0/10)", 36, kGold);

  // Child 1: "Seviyeler", whose child 0 is the level list.
  engine::Object& seviyeler =
      place(icerik.createChild("Seviyeler"), {0, 0, engine::kCanvasWidth, engine::kCanvasHeight});
  engine::Object& liste =
      place(seviyeler.createChild("LevelListe"), {0, 0, engine::kCanvasWidth, engine::kCanvasHeight});
  engine::Ref<progress::LevelDurum> durumRef = &durum;
  engine::ObjRef seviyelerRef = &seviyeler, zorluklarRef = &zorluklar;
  for (int i = 0; i < kLevelButtonCount; ++i) {
    const engine::Rect r{50.0f + static_cast<float>(i % 2) * 320.0f, 320.0f + static_cast<float>(i / 2) * 196.0f, 300,
                         170};
    buildLevelButton(liste, kamera, i, r, [durumRef, seviyelerRef, zorluklarRef, i] {
      shell::Sesler::SesOynat(shell::kSoundClick);
      if (auto* d = durumRef.get()) d->ButtonTikla(i + 1);
      if (auto* s = seviyelerRef.get()) s->hide();
      if (auto* z = zorluklarRef.get()) z->show();
    });
    durum.LevelButans.push_back(liste.child(static_cast<size_t>(i)));
  }
  addSlotText(kamera.Textler, seviyeler, "SeviyeBaslik", {60, 240, 600, 60}, tid::kChooseLevel, "Choose a level", 44);

  durum.ZorlukButonList = {&kolay, &orta, &zor};
  durum.ZorButonAcik = &zorAcik;

  // The back control steps back one panel: from the difficulties to the level list, from the
  // level list to the mode choice, as the device's back key does.
  engine::Object& geri = rootImage(rt, "GeriDon", {40, 1130, 300, 110}, "ui/button_menu");
  geri.add<engine::Button>([&rt, seviyelerRef, zorluklarRef] {
    shell::Sesler::SesOynat(shell::kSoundClick);
    engine::Object* list = seviyelerRef.get();
    engine::Object* difficulties = zorluklarRef.get();
    if (list && difficulties && !list->shownSelf()) {
      difficulties->hide();
      list->show();
    } else {
      rt.loadScene(shell::scene::kMod);
    }
  });
  addImage(geri, "GeriResim", {24, 25, 60, 60}, "ui/back");
  addSlotText(kamera.Textler, geri, "GeriTxt", {90, 0, 190, 110}, tid::kBack, "Back", 42);
}

}  // namespace scenes
