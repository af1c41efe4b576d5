// The built-in text table and the screens that use it: every id has exactly one row with four
// non-empty texts and is used by the game, every text slot of every scene names a row, the
// shell's own screens take every text they show from the table, in each of the four
// languages, and no scene shows a text that bypasses the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <regex>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/storage.h"
#include "scenes/scenes.h"
#include "shell/oyun_dil_ayar.h"
#include "shell/text_ids.h"
#include "tests/support/test_runtime.h"

using testing_support::TestRuntime;

namespace {

namespace tid = shell::text_id;

void walk(engine::Object& o, const std::function<void(engine::Object&)>& f) {
  f(o);
  for (const auto& ch : o.children()) walk(*ch, f);
}

bool blank(const std::string& s) { return s.find_first_not_of(" \t\n\u00a0") == std::string::npos; }

TEST(TextTable, EveryIdHasExactlyOneRowWithFourTexts) {
  auto text = engine::readFile(std::filesystem::path(QUILLMERE_ASSETS_DIR) / "Data" / "Diller.json");
  ASSERT_TRUE(text.has_value());
  const auto rows = nlohmann::json::parse(*text);  // throws on invalid JSON or UTF-8
  ASSERT_TRUE(rows.is_array());

  const std::set<int32_t> known(std::begin(tid::kAll), std::end(tid::kAll));
  EXPECT_EQ(known.size(), std::size(tid::kAll)) << "an id is listed twice in text_ids.h";
  std::set<int32_t> seen;
  for (const auto& row : rows) {
    const int32_t id = row.at("BtnID").get<int32_t>();
    SCOPED_TRACE("BtnID " + std::to_string(id));
    EXPECT_TRUE(seen.insert(id).second) << "the id has two rows";
    EXPECT_TRUE(known.count(id)) << "the row's id is not in text_ids.h";
    for (const char* k : {"TxtEN", "TxtES", "TxtFR", "TxtTR"}) EXPECT_FALSE(blank(row.at(k).get<std::string>())) << k;
  }
  for (int32_t id : known) EXPECT_TRUE(seen.count(id)) << "no row for id " << id;
}

// Every row is shown somewhere: its id's name in text_ids.h is used by the game's code (the
// helper tables at the end of text_ids.h count as uses; the tests do not).
TEST(TextTable, EveryRowIsUsedByTheGame) {
  namespace fs = std::filesystem;
  const fs::path source = QUILLMERE_SOURCE_DIR;
  const auto ids = engine::readFile(source / "shell" / "text_ids.h");
  ASSERT_TRUE(ids);
  const std::regex declaration(R"(inline constexpr int32_t (k\w+) = (\d+);)");
  const size_t helpers = ids->find("};", ids->find("kAll[]"));
  ASSERT_NE(helpers, std::string::npos);
  const std::string helperText = ids->substr(helpers);

  std::string code;
  for (const char* folder :
       {"app", "duel", "engine", "modes", "progress", "questions", "scenes", "services", "shell"}) {
    if (!fs::exists(source / folder)) continue;
    for (const auto& e : fs::recursive_directory_iterator(source / folder)) {
      const auto ext = e.path().extension();
      if ((ext != ".cpp" && ext != ".h") || e.path().filename() == "text_ids.h") continue;
      code += engine::readFile(e.path()).value_or("");
      code += '\n';
    }
  }
  int rows = 0;
  for (auto it = std::sregex_iterator(ids->begin(), ids->end(), declaration); it != std::sregex_iterator(); ++it) {
    ++rows;
    const std::string name = (*it)[1];
    const std::regex use("\\b" + name + "\\b");
    EXPECT_TRUE(std::regex_search(code, use) || std::regex_search(helperText, use))
        << name << " (row " << (*it)[2] << ") is shown nowhere";
  }
  EXPECT_EQ(rows, static_cast<int>(std::size(tid::kAll)));
}

struct ScenesTest : ::testing::Test {
  TestRuntime t;
  shell::OyunDilAyar* dil = nullptr;
  void SetUp() override {
    scenes::registerAll(t.rt());
    t->loadScene("Apps");
    t.frames(1);
    dil = t->find<shell::OyunDilAyar>();
    ASSERT_NE(dil, nullptr);
  }
};

TEST_F(ScenesTest, EveryTextSlotOfEverySceneNamesARowAndSitsOnAText) {
  for (const char* scene : scenes::kSceneNames) {
    SCOPED_TRACE(scene);
    t->loadScene(scene);
    t.frames(1);
    int slots = 0;
    for (const auto& root : t->roots())
      walk(*root, [&](engine::Object& o) {
        if (auto* slot = o.get<shell::TextSlot>()) {
          ++slots;
          EXPECT_NE(o.get<engine::Text>(), nullptr) << o.name();
          EXPECT_NE(dil->IdleBul(slot->ButtonID), nullptr) << o.name() << " names row " << slot->ButtonID;
        }
      });
    EXPECT_GT(slots, 0);
  }
}

// Every text of the settings panel and of the first-run panel is a slot's, and shows that row
// in each language after a direct choice.
TEST_F(ScenesTest, TheShellsPanelsShowOnlyTableTextsInEveryLanguage) {
  for (int language = 0; language < shell::kLanguageCount; ++language) {
    SCOPED_TRACE("language " + std::to_string(language));
    dil->YeniDilDegis(language);
    int texts = 0;
    for (const char* panel : {"AyarlarObje", "TekSeferSorPanel"})
      walk(*t->findByName(panel), [&](engine::Object& o) {
        auto* text = o.get<engine::Text>();
        // The player's own name, shown under its table heading, is the player's data.
        if (!text || o.name() == "SettingsName") return;
        ++texts;
        auto* slot = o.get<shell::TextSlot>();
        ASSERT_NE(slot, nullptr) << o.name() << " shows a text that is not from the table";
        const shell::Diller* row = dil->IdleBul(slot->ButtonID);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(text->text, *row->textFor(language)) << o.name();
      });
    EXPECT_GE(texts, 12);
    EXPECT_EQ(t->findByName("OYunDilResim")->get<engine::Image>()->sprite, "Bayraklar/" + std::to_string(language + 1));
  }
}

// No shown text bypasses the table: in every scene, in Turkish, a text with letters either
// carries a slot and shows its row, or is a row's Turkish text put there by code, or is data
// of the game (a question, an answer or one letter of an answer of the Turkish set): an
// English literal in code would show here.
TEST_F(ScenesTest, NoSceneShowsATextThatBypassesTheTable) {
  dil->YeniDilDegis(3);
  std::set<std::string> rowsTr;
  for (const auto& row : dil->Orjinaldatabase) rowsTr.insert(row.TextTR);
  std::set<std::string> data;
  const auto set = engine::readFile(std::filesystem::path(QUILLMERE_ASSETS_DIR) / "Data" / "SorularTR.json");
  ASSERT_TRUE(set);
  std::function<void(const nlohmann::json&)> collect = [&](const nlohmann::json& j) {
    if (j.is_string()) data.insert(j.get<std::string>());
    if (j.is_structured())
      for (const auto& v : j) collect(v);
  };
  collect(nlohmann::json::parse(*set));
  const auto hasLetter = [](const std::string& s) {
    for (unsigned char c : s)
      if (std::isalpha(c) || c >= 0x80) return true;
    return false;
  };
  // One letter alone is a letter of an answer (the picture mode's tiles and slots).
  const auto oneLetter = [](const std::string& s) {
    return std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }) ==
           1;
  };
  const auto fromData = [&](std::string s) {
    if (s.size() > 3 && s[1] == ')' && s[2] == ' ') s = s.substr(3);  // "A) " before an answer
    return data.count(s) > 0;
  };
  for (const char* scene : scenes::kSceneNames) {
    SCOPED_TRACE(scene);
    t->loadScene(scene);
    t.advance(1.0);
    for (const auto& root : t->roots())
      walk(*root, [&](engine::Object& o) {
        auto* text = o.get<engine::Text>();
        if (!text || !hasLetter(text->text)) return;
        if (auto* slot = o.get<shell::TextSlot>()) {
          const shell::Diller* row = dil->IdleBul(slot->ButtonID);
          if (row) {
            EXPECT_EQ(text->text, shell::fillIn(row->TextTR, slot->values)) << o.name();
          }
          return;
        }
        EXPECT_TRUE(rowsTr.count(text->text) || fromData(text->text) || oneLetter(text->text))
            << o.name() << " shows \"" << text->text << "\", which is not from the table";
      });
  }
}

TEST(TextTable, FillInPutsEachValueInItsPlaceAndLeavesTheRestAsItIs) {
  struct Case {
    const char* text;
    std::vector<std::string> values;
    const char* want;
  } cases[] = {
      {"Gold earned: {1}", {"14"}, "Gold earned: 14"},
      {"{1}. seviyede 10 doğru cevap", {"3"}, "3. seviyede 10 doğru cevap"},
      {"{2} before {1}", {"a", "b"}, "b before a"},
      {"{1} and {1}", {"x"}, "x and x"},
      {"no place", {"x"}, "no place"},
      {"{2} has no value", {"x"}, "{2} has no value"},
      {"{1}", {}, "{1}"},
      {"{0} and {a} and {1", {"x"}, "{0} and {a} and {1"},
      {"ends with {", {"x"}, "ends with {"},
  };
  for (const auto& c : cases) EXPECT_EQ(shell::fillIn(c.text, c.values), c.want) << c.text;
}

}  // namespace
