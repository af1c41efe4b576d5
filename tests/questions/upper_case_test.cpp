// Upper-casing by the game languages' rules, one behaviour in both builds: the desktop's with
// ICU, the web's with the JavaScript engine's toLocaleUpperCase (questions/upper_case_browser.cpp).
// The cases the rules differ on are checked here, and every answer of the four question sets
// (the letters the picture mode deals and expects) is upper-cased by node's JavaScript engine,
// the same engine and case tables as the browser's, and compared with ICU's.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets.h"
#include "questions/question_set.h"
#include "questions/upper_case.h"
#include "tests/support/test_runtime.h"

namespace {

struct Case {
  const char* text;
  int language;
  const char* upper;
};
const Case kCases[] = {
    {"istanbul", 3, "İSTANBUL"}, {"ılık", 3, "ILIK"},      {"istanbul", 0, "ISTANBUL"},
    {"niño", 1, "NIÑO"},         {"cœur", 2, "CŒUR"},      {"élève à l'œil", 2, "ÉLÈVE À L'ŒIL"},
    {"şçöüğ", 3, "ŞÇÖÜĞ"},       {"straße", 0, "STRASSE"}, {"", 3, ""},
};

TEST(UpperCase, FollowsEachLanguagesRules) {
  for (const auto& c : kCases) EXPECT_EQ(questions::toUpperFor(c.text, c.language), c.upper) << c.text;
}

TEST(UpperCase, TheBrowsersRulesGiveTheSameLettersForEveryAnswer) {
  if (std::system("node --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no node to run the browser's rules";
  const engine::Assets assets(QUILLMERE_ASSETS_DIR);
  nlohmann::json texts = nlohmann::json::array();  // [locale, text, ICU's upper case]
  for (const auto& c : kCases) texts.push_back({questions::localeOf(c.language), c.text, c.upper});
  for (int lang = 0; lang < 4; ++lang) {
    std::vector<questions::Sorular> set;
    auto text = assets.readText(questions::kQuestionSetAssets[lang]);
    ASSERT_TRUE(text);
    ASSERT_FALSE(questions::appendQuestions(questions::SetDocument::parse(*text, nullptr, false), set));
    for (const auto& q : set)
      for (const std::string* answer : {&q.DogruCevap, &q.YanlisCevapA, &q.YanlisCevapB, &q.YanlisCevapC})
        texts.push_back({questions::localeOf(lang), *answer, questions::toUpperFor(*answer, lang)});
  }
  testing_support::TempDir dir;
  const auto input = dir.path() / "texts.json", output = dir.path() / "differ.json";
  std::ofstream(input) << texts.dump();
  const std::string script =
      "const t = JSON.parse(require('fs').readFileSync(process.argv[1], 'utf8'));"
      "console.log(JSON.stringify(t.filter(([l, s, u]) => s.toLocaleUpperCase(l) !== u)));";
  const std::string command = "node -e \"" + script + "\" " + input.string() + " > " + output.string();
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream in(output);
  const auto differ = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(differ.is_array());
  EXPECT_EQ(differ.size(), 0u) << "the browser's rules upper-case these otherwise: " << differ.dump();
  EXPECT_GT(texts.size(), 4u * 250u) << "every answer of the four sets was compared";
}

}  // namespace
