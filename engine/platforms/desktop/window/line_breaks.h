// Where a drawn text may break into lines. A text breaks only at its ordinary spaces, never
// inside a word and never at a no-break space; a mark that must not start a line (? ! : ; »
// and a closing bracket) stays on the line of the word before it even after an ordinary
// space, and an opening « stays with the word after it. Widths come from a measuring
// function, so the rules are the same whatever font draws them.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

// The width in pixels of a piece of UTF-8 text in the font that will draw it.
using MeasureText = std::function<int(const std::string&)>;

// The pieces of one paragraph (a text without line breaks) that a line break never splits,
// in order; joined with single spaces they give the paragraph back.
std::vector<std::string> unbreakablePieces(const std::string& paragraph);

// The text with a line break wherever the next piece would make the line wider than `width`;
// its own line breaks are kept. A piece wider than `width` stands alone on its line, whole.
// A width of 0 or less breaks only at the text's own line breaks.
std::string breakLines(const std::string& text, int width, const MeasureText& measure);

// The width of the widest piece of the text, for drawing it at a size where no word must be
// split.
int widestPiece(const std::string& text, const MeasureText& measure);

}  // namespace engine
