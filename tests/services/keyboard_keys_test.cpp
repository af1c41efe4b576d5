// The on-screen keyboard's keys: in every game language, each key types a character that the
// panel it serves keeps (a name's rules, a report's text), and the keys fit the keyboard.
#include "services/keyboard_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "services/report_queue.h"
#include "wire/player_name.h"
#include "wire/utf8.h"

namespace {

using services::KeySigns;

TEST(KeyboardKeys, EveryKeyOfEveryLanguageTypesWhatItsPanelKeeps) {
  for (int32_t language = 0; language < 4; ++language) {
    for (bool capitals : {true, false}) {
      SCOPED_TRACE("language " + std::to_string(language) + (capitals ? ", capitals" : ", small letters"));
      const auto name = services::keyboardKeys(language, capitals, KeySigns::Name);
      const auto note = services::keyboardKeys(language, capitals, KeySigns::Note);
      for (const auto* keys : {&name, &note}) {
        EXPECT_LE(keys->size(), static_cast<size_t>(services::kKeyboardKeys));
        EXPECT_EQ(std::set<std::string>(keys->begin(), keys->end()).size(), keys->size()) << "no key twice";
      }
      for (const std::string& key : name) {
        size_t pos = 0;
        const auto c = wire::decodeUtf8(key, pos);
        ASSERT_TRUE(c && pos == key.size()) << key;
        EXPECT_TRUE(wire::isPlayerNameCharacter(*c)) << key << " is refused in a name";
      }
      for (const std::string& key : note) EXPECT_EQ(services::reportText(key), key) << key << " is dropped from a note";
      // The note's keyboard has the name's letters and digits, and punctuation for sentences.
      EXPECT_EQ(std::vector<std::string>(name.begin(), name.begin() + static_cast<long>(name.size()) - 2),
                std::vector<std::string>(note.begin(), note.begin() + static_cast<long>(name.size()) - 2));
      for (const char* sign : {".", ",", "?", "!"})
        EXPECT_NE(std::find(note.begin(), note.end(), sign), note.end()) << sign;
    }
  }
}

// A name may hold the letters of all four languages: whatever the game language, each of them is
// on its keys or on the other letters' keys, which a name keeps and which fit the keyboard.
TEST(KeyboardKeys, EveryLetterOfTheFourLanguagesIsOnANamesKeysInEveryGameLanguage) {
  using services::LetterSet;
  std::set<std::string> all;
  for (int32_t language = 0; language < 4; ++language)
    for (bool capitals : {true, false})
      for (const auto& key : services::keyboardKeys(language, capitals, KeySigns::Name)) all.insert(key);
  for (int32_t language = 0; language < 4; ++language) {
    for (bool capitals : {true, false}) {
      SCOPED_TRACE("language " + std::to_string(language) + (capitals ? ", capitals" : ", small letters"));
      const auto others = services::keyboardKeys(language, capitals, KeySigns::Name, LetterSet::OtherLanguages);
      EXPECT_LE(others.size(), static_cast<size_t>(services::kKeyboardKeys));
      EXPECT_EQ(std::set<std::string>(others.begin(), others.end()).size(), others.size()) << "no key twice";
      for (const std::string& key : others) {
        size_t pos = 0;
        const auto c = wire::decodeUtf8(key, pos);
        ASSERT_TRUE(c && pos == key.size()) << key;
        EXPECT_TRUE(wire::isPlayerNameCharacter(*c)) << key << " is refused in a name";
      }
    }
    std::set<std::string> reachable;
    for (bool capitals : {true, false})
      for (auto set : {LetterSet::Language, LetterSet::OtherLanguages})
        for (const auto& key : services::keyboardKeys(language, capitals, KeySigns::Name, set)) reachable.insert(key);
    for (const auto& letter : all) EXPECT_TRUE(reachable.count(letter)) << letter << " cannot be typed in " << language;
  }
  // English keys offer Turkish dotless ı under the capital I of the other letters.
  const auto upper = services::keyboardKeys(0, true, KeySigns::Name, LetterSet::OtherLanguages);
  const auto lower = services::keyboardKeys(0, false, KeySigns::Name, LetterSet::OtherLanguages);
  ASSERT_EQ(upper.size(), lower.size());
  const auto dotless = std::find(lower.begin(), lower.end(), "ı");
  ASSERT_NE(dotless, lower.end());
  EXPECT_EQ(upper[static_cast<size_t>(dotless - lower.begin())], "I");
}

TEST(KeyboardKeys, TurkishPairsDottedAndDotlessI) {
  const auto upper = services::keyboardKeys(3, true, KeySigns::Note);
  const auto lower = services::keyboardKeys(3, false, KeySigns::Note);
  ASSERT_EQ(upper.size(), lower.size());
  auto at = [](const std::vector<std::string>& keys, const std::string& key) {
    return std::find(keys.begin(), keys.end(), key) - keys.begin();
  };
  EXPECT_EQ(at(upper, "I"), at(lower, "ı"));
  EXPECT_EQ(at(upper, "İ"), at(lower, "i"));
}

TEST(KeyboardKeys, TheLastWholeCharacterGoes) {
  struct Case {
    std::string text, left;
  } cases[] = {{"", ""}, {"a", ""}, {"Zoë", "Zo"}, {"İz", "İ"}};
  for (const auto& c : cases) EXPECT_EQ(services::withoutLastCharacter(c.text), c.left) << c.text;
}

}  // namespace
