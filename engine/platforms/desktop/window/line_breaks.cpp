// Line breaks of drawn texts (see line_breaks.h).
#include "engine/platforms/desktop/window/line_breaks.h"

#include <algorithm>

namespace engine {

namespace {

// Marks that close what comes before them: a line never starts with one.
bool closesBefore(const std::string& word) {
  if (word.empty()) return false;
  static const char* const kClosing[] = {"?", "!", ":", ";", ")", "]", "\xC2\xBB" /* » */};
  // Searching backwards from position 0 can match only at the start, so this is a prefix test:
  // "?!" and ")," count as closing too.
  return std::any_of(std::begin(kClosing), std::end(kClosing),
                     [&](const char* mark) { return word.rfind(mark, 0) == 0; });
}

// An opening guillemet standing alone belongs to the word after it.
bool opensAfter(const std::string& word) { return word == "\xC2\xAB" /* « */; }

// Empty paragraphs are kept, so n line breaks give n + 1 entries: "a\n\nb" gives "a", "" and "b",
// and an empty text gives one empty paragraph.
std::vector<std::string> paragraphs(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    const size_t end = std::min(text.find('\n', start), text.size());
    out.push_back(text.substr(start, end - start));
    if (end >= text.size()) break;
    start = end + 1;
  }
  return out;
}

}  // namespace

std::vector<std::string> unbreakablePieces(const std::string& paragraph) {
  std::vector<std::string> pieces;
  bool joinNext = false;
  size_t pos = 0;
  // The end position itself is still visited, so "a " yields "a" and an empty word; without it a
  // trailing space would be lost.
  while (pos <= paragraph.size()) {
    const size_t space = std::min(paragraph.find(' ', pos), paragraph.size());
    std::string word = paragraph.substr(pos, space - pos);
    // Read before the word is moved from below.
    const bool opens = opensAfter(word);
    // With "« Oui ! »" each later word joins the first, giving one piece. A mark that opens the
    // paragraph has nothing to join and starts a piece.
    if (!pieces.empty() && (joinNext || closesBefore(word))) pieces.back() += " " + word;
    else pieces.push_back(std::move(word));
    joinNext = opens;
    pos = space + 1;
  }
  return pieces;
}

std::string breakLines(const std::string& text, int width, const MeasureText& measure) {
  if (width <= 0) return text;
  std::string out;
  bool firstParagraph = true;
  for (const std::string& paragraph : paragraphs(text)) {
    if (!firstParagraph) out += '\n';
    firstParagraph = false;
    std::string line;
    // An empty line cannot stand for this flag: a leading space makes the first piece empty, and
    // that space would vanish.
    bool lineStarted = false;
    for (std::string& piece : unbreakablePieces(paragraph)) {
      if (!lineStarted) {
        line = std::move(piece);
        lineStarted = true;
      } else if (std::string joined = line + " " + piece; measure(joined) <= width) {
        line = std::move(joined);
      } else {
        // The line break takes the place of the space between the two pieces.
        out += line;
        out += '\n';
        line = std::move(piece);
      }
    }
    out += line;
  }
  return out;
}

int widestPiece(const std::string& text, const MeasureText& measure) {
  int widest = 0;
  for (const std::string& paragraph : paragraphs(text))
    for (const std::string& piece : unbreakablePieces(paragraph)) widest = std::max(widest, measure(piece));
  return widest;
}

}  // namespace engine
