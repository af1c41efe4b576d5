// The built-in text table and the screens that use it: every id has exactly one row with four
// non-empty texts, every text slot of every scene names a row, and the shell's own screens
// take every text they show from the table, in each of the four languages.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets.h"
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
  for (int language = 0; language < shell::kDilSayisi; ++language) {
    SCOPED_TRACE("language " + std::to_string(language));
    dil->YeniDilDegis(language);
    int texts = 0;
    for (const char* panel : {"AyarlarObje", "TekSeferSorPanel"})
      walk(*t->findByName(panel), [&](engine::Object& o) {
        auto* text = o.get<engine::Text>();
        if (!text) return;
        ++texts;
        auto* slot = o.get<shell::TextSlot>();
        ASSERT_NE(slot, nullptr) << o.name() << " shows a text that is not from the table";
        const shell::Diller* row = dil->IdleBul(slot->ButtonID);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(text->text, *row->textFor(language)) << o.name();
      });
    EXPECT_GE(texts, 12);
    EXPECT_EQ(t->findByName("OYunDilResim")->get<engine::Image>()->sprite,
              "Bayraklar/" + std::to_string(language + 1));
  }
}

}  // namespace
