// PictureMod, the controller of the picture mode (scene "Picture"), on the object named
// "GameManager". Ten picture questions (241 to 250) come in random order, each until it is
// solved: the answer is spelt letter by letter from letter buttons into a row of fourteen
// slots. A right word earns 20 gold, a wrong word sends the player's letters back, a hint
// places one right letter for 10 gold, and the space key places one for free. In a window,
// typing a letter presses a letter button that shows it.
//
// Letters are characters, not bytes, upper-cased by the rules of the current game language
// (questions/upper_case.h), one conversion for the pool and for the expected letters.
//
// Shapes it relies on (set by the scene): every letter button and every slot carries a
// HarfSlot and a button, and its child 0 is the text that shows the letter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/types.h"
#include "engine/ui.h"
#include "modes/harf_slot.h"
#include "progress/question_reshow.h"

namespace questions {
class JsonDataOku;
struct Sorular;
}  // namespace questions

namespace progress {
class AltinVeri;
}

namespace modes {

class PictureMod : public engine::Component, public progress::QuestionReshow {
 public:
  static constexpr int32_t kWordReward = 20;         // gold for a right word
  static constexpr int32_t kHintCost = 10;           // gold for a hint
  static constexpr double kFlashStep = 0.3;          // the flash: colour, white, colour ...
  static constexpr double kFlashHold = 1.0;          // ... then white and the next step 1.0 s later
  static constexpr double kHintReopen = 2.0;         // the hint button shows again after a hint
  static constexpr double kHintRefusedReopen = 1.0;  // ... or after a hint refused for lack of gold
  static constexpr engine::Color kGreen{0, 1, 0, 1};
  static constexpr engine::Color kRed{1, 0, 0, 1};

  PictureMod();
  const char* typeName() const override { return "PictureMod"; }

  // Builds the next question, or the same one again (in the current language) when
  // RasgeleIptal is set. A question whose answer has no pattern (empty, only spaces, or
  // longer than the slots) is logged and skipped.
  void SoruOlustur();
  // A letter button: its letter goes into the first empty slot of the answer.
  void HarfeTikleSlot(HarfSlot& harfslot);
  // An answer slot: its letter goes back to the button it came from. An empty slot does nothing.
  void GeriGonderSlota(HarfSlot& harfslot);
  // Runs after every placed letter: when every slot of the answer holds a letter, the word is
  // judged and the colour flash starts.
  void TamamlamaKonturolEt();
  // The three delayed steps of the colour flash.
  void HarfleriRenklendirA();
  void HarfleriRenklendirB();
  void HarfleriRenklendirC();
  // The hint button (the scene hides it when pressed): one right letter for 10 gold.
  void YardimET();
  void TekrarAc();
  void OyunTekrarEtButton();
  void OyunGeriButton();
  // The language changed in the settings panel: the same picture question is built again in
  // the new language (RasgeleIptal set, then SoruOlustur); letters already placed stay.
  void reshowInNewLanguage() override;

  // Fields in their design order. "scene" marks references set when the screen is designed.
  engine::Ref<engine::Text> SoruText;    // scene
  engine::Ref<engine::Image> OyunResim;  // scene
  engine::Ref<questions::JsonDataOku> JsonDatam;
  engine::ObjRef Bulunan;
  std::vector<engine::ObjRef> Harflerliste;      // scene: the letter buttons
  std::vector<engine::ObjRef> HarflerSlotliste;  // scene: the 14 slots, left to right
  std::vector<int32_t> BenzersizSoruID;
  std::vector<std::string> Harfs;
  std::vector<engine::ObjRef> BoslukHarflerList;
  std::string UzunlukKodlama;
  int32_t SoruId = 0;
  std::vector<engine::ObjRef> AktifButtons;
  bool RasgeleIptal = false;
  int32_t OncekiSoruIDm = 0;
  int32_t Rasgeles = 0;
  int32_t DogruSayisi = 0;
  int32_t ToplamGirilen = 0;
  engine::Color Renk = kGreen;
  engine::ObjRef OyunBittiPanel;  // scene
  engine::ObjRef Buttonlar;       // scene
  engine::ObjRef YardimButton;    // scene
  // A tick or a cross shown with the flash, so that right and wrong do not rest on colour.
  engine::ObjRef SonucIsareti;    // scene
  std::string DogruIsaretResim;   // scene: the tick's picture
  std::string YanlisIsaretResim;  // scene: the cross's picture

 protected:
  void onStart() override;
  void onFrame(double dt) override;

 private:
  // Draws (or, with RasgeleIptal, repeats) a question number; false when none is left.
  bool pickQuestion();
  // The record to build, or null (logged) when the bank has none or its answer has no pattern.
  const questions::Sorular* buildableQuestion();
  // `again`: the same question in another language (the letters of the old word go back).
  void buildQuestion(const questions::Sorular& q, bool again);
  void dealLetters();
  // In a window, a typed letter presses a letter button that shows it.
  void pressTypedLetters();
  void endGame();
  // The placement shared by the hint and the space key; true when a letter was placed.
  bool placeRightLetter();
  void colourSlots(engine::Color c);
  void writeSlot(engine::Object& slot, const std::string& harf);
  void showLetterButtons();
  bool isClickable(const engine::Object& slot) const;
  int currentLanguage();
  progress::AltinVeri* wallet() const;

  // Letters back to their buttons, every slot empty and clickable again.
  void clearSlots();
  // The letters of the answer's slots, in order.
  std::vector<std::string> slotLetters() const;

  // A word is being flashed; a second completion in that time is not judged again (see .cpp).
  bool flashing_ = false;
  // The letters of the word being flashed, as judged.
  std::vector<std::string> judged_;
  // A language change came during the flash: the question is built again when it ends.
  bool rebuildAfterFlash_ = false;
};

}  // namespace modes
