// Scene "Picture": the picture mode. A picture and its question, a row of fourteen answer
// slots, eighteen letter buttons, the hint button with its cost, and the end panel once all
// ten pictures are solved. The controller PictureMod (modes/picture_mod.h) sits on the object
// "GameManager"; the fixed texts come from the text table through the scene's SadeceKamera.
//
// Driver-visible names:
//   Baslik                          the title "Picture Quiz"
//   GameManager                     carries PictureMod
//   Buttonlar                       the play area, hidden at the end
//     OyunResim                     the picture ("Resimler/241" ... "Resimler/250")
//     SoruText                      the question
//     HarflerSlotliste#0 … #13      the answer slots, left to right (HarfSlot); pressed:
//                                   GeriGonderSlota; child 0 SlotTxt#k shows the letter
//     SonucIsareti                  the tick or cross shown while a finished word flashes
//     Harflerliste#0 … #17          the letter buttons (HarfSlot); pressed: HarfeTikleSlot;
//                                   child 0 HarfTxt#j shows the letter
//     OyunGeriButton                back to the mode choice
//       GeriResim, GeriTxt
//     YardimButton                  the hint: hides itself, then YardimET
//       YardimButtonTxt             "Hint"
//       YardimUcret                 the cost: YardimAltin (the coin), YardimUcretTxt "10"
//   OyunBittiPanel                  the end panel, hidden until every picture is solved
//     OyunBittiZemin                the panel's picture
//     OyunBittiBaslik               "All pictures solved!"
//     OyunTekrarEtButton            play again (OyunTekrarEtButtonTxt "Play again")
//     OyunGeriButton#1              back to the mode choice (OyunGeriButton#1Txt "Back")
//   Kamera                          SadeceKamera
//   Tuslar                          KeyShortcuts: Enter presses OyunTekrarEtButton
//   NasilOynanir                    the "how to play" card at the first entry (scenes/mode_parts.h)
#include <string>

#include "engine/runtime.h"
#include "engine/ui.h"
#include "keys/keys.h"
#include "modes/harf_slot.h"
#include "modes/picture_mod.h"
#include "questions/picture_rules.h"
#include "scenes/layout.h"
#include "scenes/mode_parts.h"
#include "scenes/scene_builders.h"
#include "scenes/text_slots.h"
#include "shell/oyun_dil_ayar.h"
#include "shell/persistence.h"
#include "shell/scene_table.h"
#include "shell/sesler.h"
#include "shell/text_ids.h"

namespace scenes {

namespace {

namespace tid = shell::text_id;

// The slot row spans the canvas: 14 slots of 47 with gaps of 3.
constexpr float kSlotW = 47, kSlotH = 68, kSlotGap = 3, kSlotY = 566;
// The letter buttons: three rows of six.
constexpr int kLetterColumns = 6;
constexpr float kLetterW = 96, kLetterGap = 14, kLetterY = 732;

engine::Rect slotRect(int k) {
  const float rowW = questions::kLetterSlotCount * kSlotW + (questions::kLetterSlotCount - 1) * kSlotGap;
  return {(engine::kCanvasWidth - rowW) / 2 + static_cast<float>(k) * (kSlotW + kSlotGap), kSlotY, kSlotW, kSlotH};
}

engine::Rect letterRect(int j) {
  const float rowW = kLetterColumns * kLetterW + (kLetterColumns - 1) * kLetterGap;
  return {(engine::kCanvasWidth - rowW) / 2 + static_cast<float>(j % kLetterColumns) * (kLetterW + kLetterGap),
          kLetterY + static_cast<float>(j / kLetterColumns) * (kLetterW + kLetterGap), kLetterW, kLetterW};
}

// A letter button or an answer slot: a button whose child 0 shows the letter, bound to the
// controller's operation with the object's own HarfSlot.
engine::Object& letterBox(engine::Object& parent, std::string name, std::string txtName, engine::Rect r,
                          std::string sprite, float letterSize, const engine::Ref<modes::PictureMod>& mod,
                          void (modes::PictureMod::*op)(modes::HarfSlot&)) {
  engine::Object& o = addImageButton(parent, std::move(name), r, std::move(sprite), {});
  addText(o, std::move(txtName), {0, 0, r.w, r.h}, "", letterSize, engine::kWhite).get<engine::Text>()->bold = true;
  engine::Ref<modes::HarfSlot> h = &o.add<modes::HarfSlot>();
  o.get<engine::Button>()->onPress = [mod, h, op] {
    if (mod && h) (mod.get()->*op)(*h);
  };
  return o;
}

// A back control like the level screen's: the arrow and the caption.
engine::Object& backButton(engine::Object& parent, shell::SadeceKamera& kamera, std::string name, engine::Rect r,
                           std::function<void()> onPress) {
  engine::Object& geri = addImageButton(parent, std::move(name), r, "ui/button_menu", std::move(onPress));
  addImage(geri, "GeriResim", {24, (r.h - 60) / 2, 60, 60}, "ui/back");
  addSlotText(kamera.Textler, geri, "GeriTxt", {90, 0, r.w - 110, r.h}, tid::kBack, "Back", 42);
  return geri;
}

}  // namespace

void buildPicture(engine::Runtime& rt) {
  auto& kamera = rt.create("Kamera").add<shell::SadeceKamera>();
  engine::Object& baslik = place(rt.create("Baslik"), {242, 26, 398, 52});
  auto& baslikTxt = baslik.add<engine::Text>("Picture Quiz", 34.0f, kGold);
  baslikTxt.bold = true;
  translate(kamera.Textler, baslik, shell::scene::titleOf(shell::scene::kPicture));

  auto& mod = rt.create("GameManager").add<modes::PictureMod>();
  engine::Ref<modes::PictureMod> modRef = &mod;
  mod.DogruIsaretResim = "ui/mark_right";
  mod.YanlisIsaretResim = "ui/mark_wrong";

  engine::Object& alan = place(rt.create("Buttonlar"), {0, 0, engine::kCanvasWidth, engine::kCanvasHeight});
  mod.Buttonlar = &alan;
  mod.OyunResim = addImage(alan, "OyunResim", {190, 100, 340, 340}, "").get<engine::Image>();
  engine::Object& soru = addText(alan, "SoruText", {40, 452, 640, 96}, "", 38);
  mod.SoruText = soru.get<engine::Text>();

  for (int k = 0; k < questions::kLetterSlotCount; ++k) {
    const std::string n = "#" + std::to_string(k);
    engine::Object& slot = letterBox(alan, "HarflerSlotliste" + n, "SlotTxt" + n, slotRect(k), "ui/letter_slot", 36,
                                     modRef, &modes::PictureMod::GeriGonderSlota);
    slot.hide();
    mod.HarflerSlotliste.push_back(&slot);
  }

  engine::Object& isaret = addImage(alan, "SonucIsareti", {326, kSlotY + kSlotH + 10, 68, 68}, "ui/mark_right");
  isaret.hide();
  mod.SonucIsareti = &isaret;

  for (int j = 0; j < questions::kLetterButtonCount; ++j) {
    const std::string n = "#" + std::to_string(j);
    engine::Object& harf = letterBox(alan, "Harflerliste" + n, "HarfTxt" + n, letterRect(j), "ui/letter_tile", 54,
                                     modRef, &modes::PictureMod::HarfeTikleSlot);
    mod.Harflerliste.push_back(&harf);
  }

  auto geri = [modRef] {
    shell::Sesler::SesOynat(shell::kSoundClick);
    if (modRef) modRef->OyunGeriButton();
  };
  backButton(alan, kamera, "OyunGeriButton", {40, 1090, 300, 110}, geri);

  engine::Object& yardim = addImageButton(alan, "YardimButton", {380, 1090, 300, 110}, "ui/button_menu", {});
  engine::ObjRef yardimRef = &yardim;
  yardim.get<engine::Button>()->onPress = [modRef, yardimRef] {
    if (yardimRef) yardimRef->hide();  // shown again by TekrarAc, 1 s or 2 s later
    if (modRef) modRef->YardimET();
  };
  addSlotText(kamera.Textler, yardim, "YardimButtonTxt", {12, 0, 164, 110}, tid::kHint, "Hint", 42)
      .get<engine::Text>()
      ->bold = true;
  // The cost keeps clear of the button's right edge.
  engine::Object& ucret = place(yardim.createChild("YardimUcret"), {176, 0, 110, 110});
  addImage(ucret, "YardimAltin", {0, 29, 52, 52}, "ui/coin");
  addText(ucret, "YardimUcretTxt", {50, 0, 60, 110}, std::to_string(modes::PictureMod::kHintCost), 40, kGold)
      .get<engine::Text>()
      ->bold = true;
  mod.YardimButton = &yardim;

  engine::Object& panel = place(rt.create("OyunBittiPanel"), {60, 330, 600, 620});
  panel.hide();
  mod.OyunBittiPanel = &panel;
  addImage(panel, "OyunBittiZemin", {0, 0, 600, 620}, "ui/panel");
  addSlotText(kamera.Textler, panel, "OyunBittiBaslik", {40, 40, 520, 210}, tid::kAllPicturesSolved,
              "All pictures solved!", 48, kGold)
      .get<engine::Text>()
      ->bold = true;
  engine::Object& tekrar = addButton(
      panel, "OyunTekrarEtButton", {60, 270, 480, 110}, "ui/button_normal", "",
      [modRef] {
        shell::Sesler::SesOynat(shell::kSoundClick);
        if (modRef) modRef->OyunTekrarEtButton();
      },
      42);
  translate(kamera.Textler, *tekrar.child(0), tid::kPlayAgain);
  engine::Object& bitisGeri = addButton(panel, "OyunGeriButton#1", {60, 430, 480, 110}, "ui/button_menu", "", geri, 42);
  translate(kamera.Textler, *bitisGeri.child(0), tid::kBack);

  // On a desktop keyboard Enter plays again once the end panel shows (the letters are typed
  // through the controller, which taps their buttons).
  auto& tuslar = rt.create("Tuslar").add<KeyShortcuts>();
  tuslar.bind(engine::Key::Enter, tekrar);
  if (engine::Object* sistem = rt.findByTag(shell::kPersistentTag)) tuslar.modals.push_back(sistem->child(2));
  if (engine::Object* card = buildHowToCard(rt, kamera.Textler, keys::ModeCard::Picture, tid::kTitlePicture,
                                            "Picture Quiz", tid::kHowPicture))
    tuslar.modals.push_back(card);
}

}  // namespace scenes
