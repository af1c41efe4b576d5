// The player-name rules both the game and the server check.
#include <gtest/gtest.h>

#include <string>

#include "wire/player_name.h"

namespace {

// Checks which player names are accepted and how a typed name is tidied. The first test runs a
// table of names through isPlayerName, with the length limits tried at 2, 3, 16 and 17 characters;
// the second shows that tidyPlayerName changes spaces only and leaves the verdict on other
// characters to the first check.
TEST(PlayerName, LettersOfTheFourLanguagesDigitsAndThreeSignsFromThreeToSixteen) {
  struct Case {
    const char* label;
    std::string name;
    bool accepted;
  };
  const Case cases[] = {
      {"three letters", "Ada", true},
      {"sixteen letters", std::string(16, 'a'), true},
      {"two letters", "Al", false},
      {"seventeen letters", std::string(17, 'a'), false},
      {"Spanish", "Íñigo Núñez", true},
      {"French", "Zoë Lætitia-Œuvré", false},  // 17 characters
      {"French, sixteen", "Zoë Lætitia_Œuv", true},
      {"Turkish", "İlkşğüöçı", true},
      {"digits, underscore and hyphen", "x_9-2", true},
      {"sixteen two-byte letters",
       [] {
         // Built in a loop because std::string(16, c) repeats a single byte, while this letter
         // takes two. The 32 bytes pass, so the limit counts characters.
         std::string s;
         for (int i = 0; i < 16; ++i) s += "ş";
         return s;
       }(),
       true},
      {"seventeen two-byte letters",
       [] {
         std::string s;
         for (int i = 0; i < 17; ++i) s += "ş";
         return s;
       }(),
       false},
      {"semicolon", "Ada;Bob", false},
      {"control character", "Ada\x01", false},
      {"tab", "Ada\tBob", false},
      {"apostrophe", "O'Neil", false},
      {"letter of another alphabet", "Αλέξης", false},
      {"emoji", "Ada\xF0\x9F\x98\x80", false},
      {"combining accent", "Zoe\xCC\x88", false},
      {"space at the start", " Ada", false},
      {"space at the end", "Ada ", false},
      {"two spaces", "Ada  Bob", false},
      {"one space", "Ada Bob", true},
      {"bad UTF-8", "Ad\xFF", false},
      {"overlong encoding", "Ad\xC1\x81", false},
      {"empty", "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(wire::isPlayerName(c.name), c.accepted) << c.label;
}

TEST(PlayerName, TidyingDropsOuterSpacesAndJoinsRuns) {
  EXPECT_EQ(wire::tidyPlayerName("  Ada   Lovelace  "), "Ada Lovelace");
  // A name of spaces alone becomes empty, which the table above refuses.
  EXPECT_EQ(wire::tidyPlayerName("   "), "");
  EXPECT_EQ(wire::tidyPlayerName("O'Neil"), "O'Neil") << "a wrong character is kept, to be refused";
}

}  // namespace
