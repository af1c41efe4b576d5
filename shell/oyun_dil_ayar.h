// Languages and UI text, and the back navigation of the whole game.
//
// Every fixed text on a screen is a Text element with a TextSlot naming a row of the text table
// "Data/Diller" (ids in shell/text_ids.h). OyunDilAyar, on the persistent object, loads the
// table once, keeps the game language in the stored "DilDeger" (0 English, 1 Spanish,
// 2 French, 3 Turkish; the question bank reads the same value), writes the language's texts
// into the slots, shows its flag, asks for the language once on the very first run, and
// handles the device's back key. Each scene hands its own slots over through its
// SadeceKamera when it starts.
//
// The first scene's builder sets AnaSahneObjesi and TekSeferSorPanel on the surviving
// persistent object when it builds them (scenes/apps_scene.cpp): the references are screen
// data set when the screen is designed, as for every other field here.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/ui.h"

namespace shell {

inline constexpr int kLanguageCount = 4;
inline constexpr const char* kDillerAsset = "Data/Diller";
// Objects tagged so are hidden whenever the stored language is applied.
inline constexpr const char* kSonraKapatTag = "SonraKapat";

// One row of the text table.
struct Diller {
  Diller(int32_t DilID, std::string TextEN, std::string TextES, std::string TextFR, std::string TextTR)
      : DilID(DilID),
        TextEN(std::move(TextEN)),
        TextES(std::move(TextES)),
        TextFR(std::move(TextFR)),
        TextTR(std::move(TextTR)) {}

  // The text for a language index; null outside 0..3.
  const std::string* textFor(int32_t language) const;

  int32_t DilID;
  std::string TextEN;
  std::string TextES;
  std::string TextFR;
  std::string TextTR;
};

// Reads the text table's JSON (an array of {"BtnID", "TxtEN", "TxtES", "TxtFR", "TxtTR"}):
// the good rows are appended to `rows`, and `problem` hears one line for a table that is not
// JSON or not an array and one for each row skipped. Gives the parsed document (null when the
// text is not JSON).
nlohmann::json parseTextTable(const std::string& text, std::vector<Diller>& rows,
                              const std::function<void(const std::string&)>& problem);

// Placed on a text element's object: the id of the row whose text the element shows.
class TextSlot : public engine::Component {
 public:
  explicit TextSlot(int32_t ButtonID = 0);
  const char* typeName() const override { return "TextSlot"; }

  // Shows row `id` from now on, with `values` in the places "{1}", "{2}", ... of its text (a
  // number or a name known only when the text is shown), written at once in the current
  // language and again at every language change.
  void show(int32_t id, std::vector<std::string> values = {});

  int32_t ButtonID;
  std::vector<std::string> values;  // what fills "{1}", "{2}", ... of the row's text
};

// `text` with "{1}", "{2}", ... replaced by values[0], values[1], ...; a place without a value
// stays as it is.
std::string fillIn(const std::string& text, const std::vector<std::string>& values);

// One per scene with translatable texts: at its start it hands the scene's slots to the
// language component and has the current language applied to them.
class SadeceKamera : public engine::Component {
 public:
  SadeceKamera();
  const char* typeName() const override { return "SadeceKamera"; }

  std::vector<engine::Ref<TextSlot>> Textler;

 protected:
  void onStart() override;
};

class OyunDilAyar : public engine::Component {
 public:
  OyunDilAyar();
  const char* typeName() const override { return "OyunDilAyar"; }

  // TumTextler = Textler followed by SahneTextler.
  void DilleriOlustur();
  // Applies the stored language: flag, hides the shown "SonraKapat" objects, every text.
  void OyunDilUygula();
  // Chooses a language directly (0..3): stores it, applies it, plays the click.
  void YeniDilDegis(int32_t DilID);
  // Next / previous language, from the in-memory DilDeger; stored at once, no click.
  void OyunDilDegis();
  void OyunDilDegisGeri();
  // The first row with that id, or null.
  const Diller* IdleBul(int32_t Idim) const;
  // The back navigation: hides the settings panel, then acts on the active scene.
  void GeriSahneVeyaKapat();

  // A panel of the persistent object that stands over the scene (the report, the name and the
  // recovery code panels): while `panel` shows, the back key runs `close` (what the panel's own
  // Cancel or Close does) and moves no scene.
  struct BackClosable {
    engine::ObjRef panel;
    std::function<void()> close;
  };
  // Tried in this order: the first that shows takes the key.
  std::vector<BackClosable> closedByBack;
  // Writes the slot's row (with its values) in the current language.
  void writeSlot(TextSlot& slot) const;

  // Fields in their design order. References are set when the screens are designed.
  engine::ObjRef AnaSahneObjesi;
  engine::ObjRef TekSeferSorPanel;
  std::vector<engine::Ref<TextSlot>> Textler;
  std::vector<engine::Ref<TextSlot>> SahneTextler;
  nlohmann::json itemData;
  std::vector<Diller> Orjinaldatabase;
  std::vector<std::string> OyunDilResimList;
  int32_t DilDeger = 0;
  engine::Ref<engine::Image> OYunDilResim;
  std::vector<engine::Ref<TextSlot>> TumTextler;
  engine::ObjRef AyarlarObje;

 protected:
  void onCreate() override;
  void onStart() override;
  void onFrame(double dt) override;

 private:
  void loadTable();
  void writeTexts(int32_t language);
  void writeSlot(TextSlot& slot, int32_t language) const;
  void showFlag(int32_t language);
  void switchTo(int32_t language);
  void decideFirstRunPanel();
};

}  // namespace shell
