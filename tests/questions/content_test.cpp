// The check of all built-in content: the four question sets, the picture questions, the level
// table, the UI text table and every asset the screens load.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "questions/picture_rules.h"
#include "questions/question_set.h"
#include "questions/upper_case.h"
#include "scenes/scenes.h"
#include "tests/questions/editorial_rules.h"
#include "tests/support/test_runtime.h"

using nlohmann::json;
using questions::Sorular;

namespace {

const engine::Assets kAssets(QUILLMERE_ASSETS_DIR);
const char* kLang[4] = {"EN", "ES", "FR", "TR"};

size_t length(const std::string& s) { return questions::characters(s).size(); }

// Trimmed and lower-cased by the language's rules, for comparing answers.
std::string folded(const std::string& s, int lang) {
  std::string t = s;
  while (!t.empty() && t.back() == ' ') t.pop_back();
  while (!t.empty() && t.front() == ' ') t.erase(t.begin());
  return questions::toUpperFor(t, lang);
}

std::vector<Sorular> loadSet(int lang) {
  auto text = kAssets.readText(questions::kQuestionSetAssets[lang]);
  EXPECT_TRUE(text) << questions::kQuestionSetAssets[lang];
  std::vector<Sorular> out;
  if (!text) return out;
  auto doc = questions::SetDocument::parse(*text, nullptr, false);
  EXPECT_FALSE(doc.is_discarded()) << questions::kQuestionSetAssets[lang] << " is not JSON";
  auto err = questions::appendQuestions(doc, out);
  EXPECT_FALSE(err) << questions::kQuestionSetAssets[lang] << ": element " << err->position << ": " << err->reason;
  return out;
}

int letterCount(const std::string& s) {
  int n = 0;
  for (const auto& c : questions::characters(s))
    if (c != " ") ++n;
  return n;
}

TEST(QuestionSets, EveryNumberOnceWithFourUsableAnswersInEveryLanguage) {
  std::vector<Sorular> sets[4];
  for (int lang = 0; lang < 4; ++lang) sets[lang] = loadSet(lang);
  for (int lang = 0; lang < 4; ++lang) {
    SCOPED_TRACE(kLang[lang]);
    std::map<int, int> seen;
    std::set<std::string> texts;
    for (const auto& q : sets[lang]) {
      ++seen[q.SoruID];
      SCOPED_TRACE("question " + std::to_string(q.SoruID));
      EXPECT_TRUE(texts.insert(folded(q.SoruTxt, lang)).second || q.SoruID > 240) << "repeated: " << q.SoruTxt;
      EXPECT_FALSE(q.SoruTxt.empty());
      EXPECT_LE(length(q.SoruTxt), 140u) << q.SoruTxt;
      std::string answers[4] = {q.DogruCevap, q.YanlisCevapA, q.YanlisCevapB, q.YanlisCevapC};
      std::set<std::string> distinct;
      for (const auto& a : answers) {
        EXPECT_FALSE(a.empty());
        EXPECT_LE(length(a), 40u) << a;
        distinct.insert(folded(a, lang));
      }
      EXPECT_EQ(distinct.size(), 4u) << "answers must differ: " << q.DogruCevap << " / " << q.YanlisCevapA << " / "
                                     << q.YanlisCevapB << " / " << q.YanlisCevapC;
    }
    for (int id = 1; id <= 250; ++id) EXPECT_EQ(seen[id], 1) << "number " << id;
    EXPECT_EQ(seen.size(), 250u);
  }
}

// What a player could use instead of knowing the answer: the right answer's length or form,
// its place among numeric options, two questions with the same options, one question naming
// another's option; and the typography of each language.
TEST(QuestionSets, KeepTheEditorialRulesInEveryLanguage) {
  for (int lang = 0; lang < 4; ++lang) {
    SCOPED_TRACE(kLang[lang]);
    const auto language = static_cast<editorial::Language>(lang);
    const std::vector<Sorular> all = loadSet(lang);
    std::vector<Sorular> level;
    for (const auto& q : all)
      if (q.SoruID < questions::kFirstPictureQuestion) level.push_back(q);
    ASSERT_EQ(level.size(), 240u);

    // By chance the right answer is the longest of four in a quarter of the questions.
    const double share = editorial::rightAnswerLongestShare(level);
    EXPECT_GE(share, 0.22);
    EXPECT_LE(share, 0.28);
    auto listed = [](const editorial::Findings& f) {
      std::string all;
      for (const auto& line : f) all += "\n  " + line;
      return all;
    };
    EXPECT_EQ(listed(editorial::lengthAndFormGiveaways(level, language)), "");
    EXPECT_EQ(listed(editorial::typographyFaults(all, language)), "");
    EXPECT_EQ(listed(editorial::sameFourOptions(all, language)), "");
    EXPECT_EQ(listed(editorial::optionsNamedInOtherTexts(level)), "");
    EXPECT_EQ(listed(editorial::numericRankSpread(level, language)), "");
  }
}

TEST(QuestionSets, PictureQuestionsFillTheLetterButtonsExactly) {
  for (int lang = 0; lang < 4; ++lang) {
    SCOPED_TRACE(kLang[lang]);
    for (const auto& q : loadSet(lang)) {
      if (q.SoruID < questions::kFirstPictureQuestion || q.SoruID > questions::kLastPictureQuestion) continue;
      SCOPED_TRACE("picture question " + std::to_string(q.SoruID));
      EXPECT_GE(length(q.DogruCevap), 1u);
      EXPECT_LE(length(q.DogruCevap), static_cast<size_t>(questions::kLetterSlotCount));
      EXPECT_EQ(letterCount(q.DogruCevap) + letterCount(q.YanlisCevapA), questions::kLetterButtonCount)
          << q.DogruCevap << " + " << q.YanlisCevapA;
      // The letters are already upper case, so the screen's conversion keeps their number.
      EXPECT_EQ(questions::toUpperFor(q.DogruCevap, lang), q.DogruCevap);
      EXPECT_EQ(questions::toUpperFor(q.YanlisCevapA, lang), q.YanlisCevapA);
      EXPECT_TRUE(kAssets.imageFile("Resimler/" + std::to_string(q.SoruID)));
    }
  }
}

TEST(LevelTable, EightLevelsInOrderWithTheFirstOpen) {
  auto text = kAssets.readText("Data/Leveller");
  ASSERT_TRUE(text);
  auto doc = nlohmann::ordered_json::parse(*text);
  ASSERT_TRUE(doc.is_array());
  ASSERT_EQ(doc.size(), 8u);
  const std::vector<std::string> order = {"LevelID", "DogruKolay", "DogruOrta", "DogruZor", "KapaliDurum"};
  for (size_t i = 0; i < doc.size(); ++i) {
    std::vector<std::string> keys;
    for (auto it = doc[i].begin(); it != doc[i].end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, order);
    EXPECT_EQ(doc[i]["LevelID"], static_cast<int>(i));
    for (const char* k : {"DogruKolay", "DogruOrta", "DogruZor"}) EXPECT_EQ(doc[i][k], 0);
    EXPECT_EQ(doc[i]["KapaliDurum"], i != 0);
  }
}

// Every picture and sound the screens or the game name exists in the assets folder.
TEST(Assets, EveryPathTheGameLoadsExists) {
  for (int i = 1; i <= 4; ++i) EXPECT_TRUE(kAssets.soundFile("Sesler/" + std::to_string(i))) << i;
  for (int i = 1; i <= 4; ++i) EXPECT_TRUE(kAssets.imageFile("Bayraklar/" + std::to_string(i))) << i;
  for (int i = 1; i <= 7; ++i) EXPECT_TRUE(kAssets.imageFile("Dokumanlar/" + std::to_string(i))) << i;
  for (int i = 241; i <= 250; ++i) EXPECT_TRUE(kAssets.imageFile("Resimler/" + std::to_string(i))) << i;
  for (const char* data :
       {"Data/SorularEN", "Data/SorularES", "Data/SorularFR", "Data/SorularTR", "Data/Diller", "Data/Leveller"})
    EXPECT_TRUE(kAssets.textFile(data)) << data;
  // The UI set the screens and the game modes draw with, also those set only while playing
  // (answer looks, hearts, jokers), which no scene shows when it is built.
  for (const char* ui :
       {"button_normal", "button_right", "button_wrong", "button_menu", "panel",      "background",    "heart_full",
        "heart_empty",   "joker_fifty",  "joker_skip",   "joker_time",  "icon_play",  "icon_download", "lock",
        "coin",          "sound_on",     "sound_off",    "settings",    "arrow_left", "arrow_right",   "back",
        "trophy",        "letter_tile",  "letter_slot",  "app_icon"})
    EXPECT_TRUE(kAssets.imageFile(std::string("ui/") + ui)) << ui;

  testing_support::TestRuntime t;
  scenes::registerAll(t.rt());
  for (const char* scene : scenes::kSceneNames) {
    SCOPED_TRACE(scene);
    t->loadScene(scene);
    std::function<void(const engine::Object&)> visit = [&](const engine::Object& o) {
      if (const auto* img = o.get<engine::Image>(); img && !img->sprite.empty()) {
        EXPECT_TRUE(kAssets.imageFile(img->sprite)) << o.name() << ": " << img->sprite;
      }
      for (const auto& ch : o.children()) visit(*ch);
    };
    for (const auto& r : t->roots()) visit(*r);
  }
}

}  // namespace
