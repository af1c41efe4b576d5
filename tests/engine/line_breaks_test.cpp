// Line breaks of drawn texts, measured by a stand-in font in which every character is 10
// pixels wide: where a text breaks, and where it never does.
#ifdef QUILLMERE_HAVE_SDL

#include <gtest/gtest.h>

#include <string>

#include "engine/platforms/desktop/window/line_breaks.h"

namespace {

// Ten pixels a character (a code point, not a byte).
int tenPerCharacter(const std::string& text) {
  int n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return 10 * n;
}

const std::string nb = "\u00a0";

TEST(LineBreaks, BreakOnlyAtOrdinarySpacesAndNeverBeforeAClosingMark) {
  struct Case {
    const char* what;
    std::string text;
    int width;
    std::string lines;
  } cases[] = {
      {"words fill each line", "one two three four", 90, "one two\nthree\nfour"},
      {"a line may be exactly full", "one two", 70, "one two"},
      {"a question mark after an ordinary space stays with its word", "Quel est ce pays ?", 160, "Quel est ce\npays ?"},
      {"so do ! : ; and »", "Oui ! Non : peut-être ; « fin »", 60, "Oui !\nNon :\npeut-être ;\n« fin »"},
      {"an opening guillemet stays with the word after it", "Qui a écrit « Hamlet » ?", 110,
       "Qui a écrit\n« Hamlet » ?"},
      {"a closing bracket stays with its word", "vingt (20) ans", 100, "vingt (20)\nans"},
      {"a no-break space never breaks", "Qui a écrit «" + nb + "Le" + nb + "Cid" + nb + "»" + nb + "?", 120,
       "Qui a écrit\n«" + nb + "Le" + nb + "Cid" + nb + "»" + nb + "?"},
      {"a word wider than the line stands alone, whole", "a Donaudampfschiff b", 50, "a\nDonaudampfschiff\nb"},
      {"the text's own line breaks stay", "one\ntwo three", 200, "one\ntwo three"},
      {"no width: only the text's own line breaks", "one two three", 0, "one two three"},
      {"a mark that opens the text stays where it is", "? then", 30, "?\nthen"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(engine::breakLines(k.text, k.width, tenPerCharacter), k.lines);
  }
}

TEST(LineBreaks, TheWidestPieceCountsWhatNeverBreaks) {
  EXPECT_EQ(engine::widestPiece("a bb ccc", tenPerCharacter), 30);
  // "pays ?" is one piece: the question mark never goes to a line of its own.
  EXPECT_EQ(engine::widestPiece("Quel pays ?", tenPerCharacter), 60);
  EXPECT_EQ(engine::widestPiece("«" + nb + "Hamlet" + nb + "»", tenPerCharacter), 100);
  EXPECT_EQ(engine::widestPiece("short\nlongest", tenPerCharacter), 70);
}

}  // namespace

#endif  // QUILLMERE_HAVE_SDL
