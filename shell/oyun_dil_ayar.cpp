// Languages and UI text, and the back navigation (see oyun_dil_ayar.h).
#include "shell/oyun_dil_ayar.h"

#include "engine/json_int.h"
#include "engine/runtime.h"
#include "keys/keys.h"
#include "shell/leaderboard_screen.h"
#include "shell/persistence.h"
#include "shell/scene_table.h"
#include "shell/sesler.h"

namespace shell {

namespace {

using nlohmann::json;

json slotIds(const std::vector<engine::Ref<TextSlot>>& slots) {
  json out = json::array();
  for (const auto& s : slots) out.push_back(s ? json(s->ButtonID) : json(nullptr));
  return out;
}

json objectName(const engine::ObjRef& o) { return o ? json(o->name()) : json(nullptr); }

bool validLanguage(int32_t language) { return language >= 0 && language < kLanguageCount; }

// The row's id as a 32-bit integer, or false when it is missing or is not one.
bool readId(const json& row, int32_t& out) {
  auto it = row.find("BtnID");
  if (it == row.end()) return false;
  auto id = engine::jsonInt32(*it);
  if (id) out = *id;
  return id.has_value();
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Diller, TextSlot

const std::string* Diller::textFor(int32_t language) const {
  switch (language) {
    case 0:
      return &TextEN;
    case 1:
      return &TextES;
    case 2:
      return &TextFR;
    case 3:
      return &TextTR;
    default:
      return nullptr;
  }
}

TextSlot::TextSlot(int32_t ButtonID) : ButtonID(ButtonID) {
  expose("ButtonID", [this] { return this->ButtonID; });
  expose("values", [this] { return values; });
}

void TextSlot::show(int32_t id, std::vector<std::string> fill) {
  ButtonID = id;
  values = std::move(fill);
  engine::Object* sistem = runtime().findByTag(kPersistentTag);
  if (const OyunDilAyar* dil = sistem ? sistem->get<OyunDilAyar>() : nullptr) dil->writeSlot(*this);
}

std::string fillIn(const std::string& text, const std::vector<std::string>& values) {
  if (values.empty()) return text;
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // "{n}" with n from 1 to 9: one digit is all a row needs.
    if (text[i] == '{' && i + 2 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9' && text[i + 2] == '}') {
      const size_t n = static_cast<size_t>(text[i + 1] - '1');
      if (n < values.size()) {
        out += values[n];
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// ---------------------------------------------------------------------------------------
// SadeceKamera

SadeceKamera::SadeceKamera() {
  expose("Textler", [this] { return slotIds(Textler); });
}

void SadeceKamera::onStart() {
  engine::Object* sistem = runtime().findByTag(kPersistentTag);
  OyunDilAyar* dil = sistem ? sistem->get<OyunDilAyar>() : nullptr;
  if (!dil) {
    runtime().log().write("SadeceKamera: no persistent object with OyunDilAyar; texts left as designed");
    return;
  }
  // A scene load closes the settings panel: left open, it would stay over the new screen.
  if (auto* ayarlar = dil->AyarlarObje.get()) ayarlar->hide();
  dil->SahneTextler = Textler;
  dil->DilleriOlustur();
  dil->OyunDilUygula();
}

// ---------------------------------------------------------------------------------------
// OyunDilAyar

OyunDilAyar::OyunDilAyar() {
  enableHook(Hook::Frame);
  expose("AnaSahneObjesi", [this] { return objectName(AnaSahneObjesi); });
  expose("TekSeferSorPanel", [this] { return objectName(TekSeferSorPanel); });
  expose("Textler", [this] { return slotIds(Textler); });
  expose("SahneTextler", [this] { return slotIds(SahneTextler); });
  expose("itemData", [this] { return itemData; });
  expose("Orjinaldatabase", [this] {
    json rows = json::array();
    for (const auto& r : Orjinaldatabase)
      rows.push_back(
          {{"DilID", r.DilID}, {"TextEN", r.TextEN}, {"TextES", r.TextES}, {"TextFR", r.TextFR}, {"TextTR", r.TextTR}});
    return rows;
  });
  expose("OyunDilResimList", [this] { return OyunDilResimList; });
  expose("DilDeger", [this] { return DilDeger; });
  expose("OYunDilResim", [this] { return OYunDilResim ? json(OYunDilResim->object().name()) : json(nullptr); });
  expose("TumTextler", [this] { return slotIds(TumTextler); });
  expose("AyarlarObje", [this] { return objectName(AyarlarObje); });
}

// Once per run: the persistent object is created with the first scene, and a later copy is
// removed before its components are created.
void OyunDilAyar::onCreate() {
  loadTable();
  OyunDilUygula();
}

// A table that cannot be read or parsed leaves the table empty (every text keeps its designed
// content); a row that breaks the format is skipped, the rest are kept. One log line each.
void OyunDilAyar::loadTable() {
  auto& log = runtime().log();
  auto text = runtime().assets().readText(kDillerAsset);
  if (!text) {
    log.write(std::string(kDillerAsset) + ": the text table cannot be read");
    return;
  }
  itemData = parseTextTable(*text, Orjinaldatabase,
                            [&](const std::string& problem) { log.write(std::string(kDillerAsset) + ": " + problem); });
}

json parseTextTable(const std::string& text, std::vector<Diller>& rows,
                    const std::function<void(const std::string&)>& problem) {
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    problem("not valid JSON at byte " + std::to_string(e.byte));
    return nullptr;
  } catch (const json::exception&) {
    // The reader throws other kinds too, such as for a number too large for any type.
    problem("not valid JSON: a number is out of range");
    return nullptr;
  }
  if (!doc.is_array()) {
    problem("the text table is not a JSON array");
    return doc;
  }
  for (size_t i = 0; i < doc.size(); ++i) {
    const json& row = doc[i];
    int32_t id = 0;
    const char* keysInOrder[] = {"TxtEN", "TxtES", "TxtFR", "TxtTR"};
    bool ok = row.is_object() && readId(row, id);
    for (const char* k : keysInOrder) ok = ok && row.contains(k) && row[k].is_string();
    if (!ok) {
      problem("row " + std::to_string(i) + " skipped: it needs an integer BtnID and the four texts as strings");
      continue;
    }
    rows.emplace_back(id, row["TxtEN"].get<std::string>(), row["TxtES"].get<std::string>(),
                      row["TxtFR"].get<std::string>(), row["TxtTR"].get<std::string>());
  }
  return doc;
}

void OyunDilAyar::DilleriOlustur() {
  TumTextler.clear();
  TumTextler.insert(TumTextler.end(), Textler.begin(), Textler.end());
  TumTextler.insert(TumTextler.end(), SahneTextler.begin(), SahneTextler.end());
}

void OyunDilAyar::OyunDilUygula() {
  DilDeger = keys::languageIndex(runtime().prefs().getInt(keys::DilDeger));
  showFlag(DilDeger);
  // The shown ones are taken first and hidden after, so that hiding one does not spare a
  // tagged object inside it.
  std::vector<engine::Object*> shownNow;
  for (engine::Object* o : runtime().findAllByTag(kSonraKapatTag))
    if (o->shown()) shownNow.push_back(o);
  for (engine::Object* o : shownNow) o->hide();
  writeTexts(DilDeger);
}

void OyunDilAyar::YeniDilDegis(int32_t DilID) {
  if (!validLanguage(DilID)) {
    runtime().log().write("YeniDilDegis: no language with index " + std::to_string(DilID));
    return;
  }
  runtime().prefs().setInt(keys::DilDeger, DilID);
  OyunDilUygula();
  Sesler::SesOynat(kSoundClick);
}

// English -> Spanish -> French -> Turkish -> English. A value outside 0..3 (a stored value
// that no control of the game writes) goes to English.
void OyunDilAyar::OyunDilDegis() { switchTo(validLanguage(DilDeger) ? (DilDeger + 1) % kLanguageCount : 0); }

void OyunDilAyar::OyunDilDegisGeri() {
  switchTo(validLanguage(DilDeger) ? (DilDeger + kLanguageCount - 1) % kLanguageCount : 0);
}

void OyunDilAyar::switchTo(int32_t language) {
  writeTexts(language);
  DilDeger = language;
  showFlag(language);
  runtime().prefs().setInt(keys::DilDeger, language);
}

const Diller* OyunDilAyar::IdleBul(int32_t Idim) const {
  for (const auto& row : Orjinaldatabase)
    if (row.DilID == Idim) return &row;
  return nullptr;
}

void OyunDilAyar::writeTexts(int32_t language) {
  for (const auto& ref : TumTextler)
    if (TextSlot* slot = ref.get()) writeSlot(*slot, language);
}

void OyunDilAyar::writeSlot(TextSlot& slot) const { writeSlot(slot, DilDeger); }

void OyunDilAyar::writeSlot(TextSlot& slot, int32_t language) const {
  auto* element = slot.object().get<engine::Text>();
  const Diller* row = element ? IdleBul(slot.ButtonID) : nullptr;
  const std::string* text = row ? row->textFor(language) : nullptr;
  if (text) element->text = fillIn(*text, slot.values);
}

void OyunDilAyar::showFlag(int32_t language) {
  if (!OYunDilResim || !validLanguage(language) || static_cast<size_t>(language) >= OyunDilResimList.size()) return;
  OYunDilResim->sprite = OyunDilResimList[static_cast<size_t>(language)];
}

// The component starts once per run (a copy made by entering the first scene again is removed
// at creation), so the first-run panel is decided once, before the first frame is drawn.
void OyunDilAyar::onStart() { decideFirstRunPanel(); }

// The back key first closes a showing leaderboard screen, which stands over the game as a
// system screen would, or a panel of the persistent object over the scene, and goes nowhere
// else; otherwise it navigates.
void OyunDilAyar::onFrame(double) {
  if (!runtime().input().wentDown(engine::Key::Back)) return;
  engine::Object* sistem = runtime().findByTag(kPersistentTag);
  auto* leaderboard = sistem ? sistem->get<LeaderboardScreen>() : nullptr;
  if (leaderboard && leaderboard->CloseLeaderBoard()) return;
  for (const BackClosable& c : closedByBack) {
    const engine::Object* panel = c.panel.get();
    if (!panel || !panel->shown()) continue;
    c.close();
    return;
  }
  GeriSahneVeyaKapat();
}

// The mark is stored when the panel is shown, so a game closed while the panel is open does
// not ask again.
void OyunDilAyar::decideFirstRunPanel() {
  auto& prefs = runtime().prefs();
  const bool askedBefore = prefs.getInt(keys::TekSeferSorPanel) != 0;
  if (AnaSahneObjesi) AnaSahneObjesi->setShown(askedBefore);
  if (TekSeferSorPanel) TekSeferSorPanel->setShown(!askedBefore);
  if (!askedBefore) prefs.setInt(keys::TekSeferSorPanel, 1);
}

void OyunDilAyar::GeriSahneVeyaKapat() {
  if (AyarlarObje) AyarlarObje->hide();
  engine::Runtime& rt = runtime();
  const std::string scene = rt.activeScene();
  rt.log().write(scene);
  const scene::Scene* row = scene::find(scene);
  if (!row) return;  // not a scene of the game (a test's own): the key does nothing
  if (!row->back) {
    rt.quit();
  } else if (scene == scene::kLevels && rt.findByName("Seviyeler") && !rt.findShownByName("Seviyeler")) {
    // The level list "Seviyeler" hides while the difficulties show: back from them is the level
    // list again (the scene afresh); back from the list, or where there is none, is the table's.
    rt.loadScene(scene::kLevels);
  } else {
    rt.loadScene(row->back);
  }
}

}  // namespace shell
