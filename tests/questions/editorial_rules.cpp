// The editorial rules of the question sets (see editorial_rules.h). Texts are compared with
// ICU: case-folded, outer spaces trimmed, a no-break space read as a space, words bounded by
// anything that is not a letter or a digit.
#include "tests/questions/editorial_rules.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>

namespace editorial {

namespace {

constexpr UChar32 kNoBreakSpace = 0x00A0;
// Indexed by Language, so the order must stay that of the enum.
constexpr const char* kLanguageName[4] = {"English", "Spanish", "French", "Turkish"};

// The right answer comes first: the callers take index 0 as right and 1 to 3 as wrong. The
// pointers lead into `q`, which must outlive the array.
std::array<const std::string*, 4> answers(const questions::Sorular& q) {
  return {&q.DogruCevap, &q.YanlisCevapA, &q.YanlisCevapB, &q.YanlisCevapC};
}

std::string where(const questions::Sorular& q) { return "question " + std::to_string(q.SoruID) + ": "; }

icu::UnicodeString unicode(const std::string& utf8) { return icu::UnicodeString::fromUTF8(utf8); }

std::string utf8(const icu::UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  return out;
}

// Case-folded, no-break spaces as spaces, outer spaces trimmed: the form texts are compared in.
icu::UnicodeString folded(const std::string& text) {
  icu::UnicodeString s = unicode(text);
  // Replaced before trim(), which does not strip a no-break space; in the other order an outer one
  // would survive as a plain space.
  s.findAndReplace(icu::UnicodeString(kNoBreakSpace), icu::UnicodeString(u' '));
  s.trim();
  s.foldCase();
  return s;
}

// Splits at plain and no-break spaces only, so punctuation stays attached and "l'Aurore" is one
// word. Several spaces in a row give no empty words, and the case is kept.
std::vector<icu::UnicodeString> words(const std::string& text) {
  std::vector<icu::UnicodeString> out;
  icu::UnicodeString s = unicode(text), word;
  for (int32_t i = 0; i < s.length(); i = s.moveIndex32(i, 1)) {
    const UChar32 c = s.char32At(i);
    if (c == u' ' || c == kNoBreakSpace) {
      if (!word.isEmpty()) out.push_back(word);
      word.remove();
    } else {
      word.append(c);
    }
  }
  // The last word has no space after it to push it out.
  if (!word.isEmpty()) out.push_back(word);
  return out;
}

// Counts code points, not UTF-8 bytes: a precomposed "é" is 1, although it takes two bytes.
int32_t length(const std::string& text) { return unicode(text).countChar32(); }

bool opensWithArticle(const std::string& answer, Language lang) {
  static const std::map<Language, std::set<std::u16string>> kArticles = {
      {kEnglish, {u"the", u"a", u"an"}},
      {kSpanish, {u"el", u"la", u"los", u"las", u"un", u"una", u"unos", u"unas"}},
      {kFrench, {u"le", u"la", u"les", u"un", u"une", u"des", u"du"}},
  };
  const auto w = words(answer);
  if (w.empty()) return false;
  icu::UnicodeString first = w.front();
  first.foldCase();
  // French elides its article before a vowel: l'Aurore, l’Infini.
  if (lang == kFrench && (first.startsWith(u"l'") || first.startsWith(u"l\u2019"))) return true;
  auto it = kArticles.find(lang);
  // Turkish has no entry, so the article rule finds nothing in that set.
  if (it == kArticles.end()) return false;
  return it->second.count(std::u16string(first.getBuffer(), static_cast<size_t>(first.length()))) > 0;
}

// `needle` stands in `text` as whole words: the characters around it are no letters or digits.
bool standsAsWords(const icu::UnicodeString& needle, const icu::UnicodeString& text) {
  if (needle.isEmpty()) return false;
  // The comparison is exact, so both texts must come folded. A hit inside a longer word does not
  // end the search: "art" in "smart art" fails at 2, where "m" stands before it, and is accepted
  // at 6.
  for (int32_t at = text.indexOf(needle); at >= 0; at = text.indexOf(needle, at + 1)) {
    const int32_t end = at + needle.length();
    const bool openBefore = at == 0 || !u_isalnum(text.char32At(text.moveIndex32(at, -1)));
    const bool openAfter = end >= text.length() || !u_isalnum(text.char32At(end));
    if (openBefore && openAfter) return true;
  }
  return false;
}

// What a text quotes, folded: the contents of straight double quotes and of « ».
std::vector<icu::UnicodeString> quotations(const std::string& text) {
  std::vector<icu::UnicodeString> out;
  const icu::UnicodeString s = unicode(text);
  // Index of the first character inside the open quotation, or -1 outside one.
  int32_t open = -1;
  UChar closing = 0;
  for (int32_t i = 0; i < s.length(); ++i) {
    const UChar c = s.charAt(i);
    if (open < 0 && (c == u'"' || c == u'«')) {
      open = i + 1;
      // Only the partner of the opening mark ends the quotation, so straight quotes inside « » are
      // part of its contents. A quotation that is never closed yields nothing.
      closing = c == u'"' ? u'"' : u'»';
    } else if (open >= 0 && c == closing) {
      // Folding also trims the no-break spaces that French sets inside « », so the contents can
      // equal a bare option.
      out.push_back(folded(utf8(s.tempSubStringBetween(open, i))));
      open = -1;
    }
  }
  return out;
}

bool isDigit(UChar32 c) { return u_isdigit(c) != 0; }

void checkText(const questions::Sorular& q, const std::string& text, Language lang, Findings& out) {
  const icu::UnicodeString s = unicode(text);
  auto fault = [&](const std::string& what) { out.push_back(where(q) + what + ": " + text); };
  const bool french = lang == kFrench, spanish = lang == kSpanish;
  int straight = 0, depth = 0;
  for (int32_t i = 0; i < s.length(); i = s.moveIndex32(i, 1)) {
    const UChar32 c = s.char32At(i);
    // 0 stands for the start or the end of the text and matches none of the spaces or digits
    // tested below.
    const UChar32 before = i > 0 ? s.char32At(s.moveIndex32(i, -1)) : 0;
    const int32_t next = s.moveIndex32(i, 1);
    const UChar32 after = next < s.length() ? s.char32At(next) : 0;
    switch (c) {
      case u'"':
        ++straight;
        break;
      case 0x201C:  // “
      case 0x201D:  // ”
      case 0x201E:  // „
        fault("curly quotation marks; this set quotes with " +
              std::string(french || spanish ? "« »" : "straight double quotes"));
        break;
      case u'«':
        if (!french && !spanish) fault("« in a set that quotes with straight double quotes");
        // The depth is tested as it was before this mark: a first « sees 0, a second one before
        // any » sees 1 and is reported.
        if (depth++ > 0) fault("« inside a quotation that is still open");
        if (french && after != kNoBreakSpace) fault("« without a no-break space after it");
        break;
      case u'»':
        if (!french && !spanish) fault("» in a set that quotes with straight double quotes");
        if (depth-- <= 0) fault("» that closes nothing");
        if (french && before != kNoBreakSpace) fault("» without a no-break space before it");
        break;
      case u'?':
      case u'!':
      case u':':
      case u';':
        // French needs the no-break space before all four marks, except that "!" may directly
        // follow a digit, as in "5!".
        if (french && before != kNoBreakSpace && !(c == u'!' && isDigit(before)))
          fault(std::string("no no-break space before ") + static_cast<char>(c));
        if (!french && (before == u' ' || before == kNoBreakSpace))
          fault(std::string("a space before ") + static_cast<char>(c));
        break;
      case kNoBreakSpace:
        // The fall through keeps the double-space check for this character too, so a plain space
        // followed by a no-break one is reported as two in a row.
        if (!french) fault("a no-break space, which this language does not use");
        [[fallthrough]];
      case u' ':
        if (before == u' ' || before == kNoBreakSpace) fault("two spaces in a row");
        break;
      default:
        break;
    }
  }
  if ((french || spanish) && straight > 0) fault("straight double quotes; this set quotes with « »");
  // A straight quote looks the same at both ends, so only an odd count shows that one lacks its
  // pair.
  if (!french && !spanish && straight % 2 != 0) fault("a straight double quote without its pair");
  if (depth > 0) fault("« that is never closed");
}

}  // namespace

double rightAnswerLongestShare(const Questions& set) {
  if (set.empty()) return 0.0;
  double longest = 0.0;
  for (const auto& q : set) {
    std::array<int32_t, 4> n{};
    const auto a = answers(q);
    for (size_t i = 0; i < 4; ++i) n[i] = length(*a[i]);
    const int32_t most = *std::max_element(n.begin(), n.end());
    // A tie shares the point among the longest: lengths 5, 5, 3, 2 with the right answer first add
    // 1/2, and four equal lengths add 1/4. Counting a tie as a full point would push the share
    // above what chance gives.
    if (n[0] == most) longest += 1.0 / static_cast<double>(std::count(n.begin(), n.end(), most));
  }
  return longest / static_cast<double>(set.size());
}

Findings lengthAndFormGiveaways(const Questions& set, Language lang) {
  Findings out;
  for (const auto& q : set) {
    const auto a = answers(q);
    const int32_t right = length(q.DogruCevap);
    int32_t wrongLongest = 0;
    bool wrongOfSeveralWords = false, wrongWithArticle = false;
    for (size_t i = 1; i < 4; ++i) {
      wrongLongest = std::max(wrongLongest, length(*a[i]));
      wrongOfSeveralWords = wrongOfSeveralWords || words(*a[i]).size() > 1;
      wrongWithArticle = wrongWithArticle || opensWithArticle(*a[i], lang);
    }
    // Both limits must hold, a length of at least 1.3 times the longest wrong answer and 4
    // characters more. 14 against 10 is reported (140 >= 130); 13 against 10 is only 3 longer, and
    // 20 against 16 fails the ratio (200 < 208).
    if (right * 10 >= wrongLongest * 13 && right - wrongLongest >= 4)
      out.push_back(where(q) + "the right answer \"" + q.DogruCevap + "\" is far longer than every wrong one");
    // One wrong answer of several words is enough to clear the question; the article rule below
    // works the same way.
    if (words(q.DogruCevap).size() > 1 && !wrongOfSeveralWords)
      out.push_back(where(q) + "the right answer \"" + q.DogruCevap + "\" is the only one of several words");
    if (opensWithArticle(q.DogruCevap, lang) && !wrongWithArticle)
      out.push_back(where(q) + "the right answer \"" + q.DogruCevap + "\" is the only one with an article");
  }
  return out;
}

Findings typographyFaults(const Questions& set, Language lang) {
  Findings out;
  for (const auto& q : set) {
    checkText(q, q.SoruTxt, lang, out);
    for (const auto* a : answers(q)) checkText(q, *a, lang, out);
  }
  return out;
}

Findings sameFourOptions(const Questions& set, Language lang) {
  Findings out;
  // The key is a set, so neither the order of the options nor which of them is right matters. The
  // value is the first question with these options, and emplace() keeps it, so a third repeat is
  // also reported against the first.
  std::map<std::set<std::u16string>, int32_t> seen;
  for (const auto& q : set) {
    std::set<std::u16string> options;
    for (const auto* a : answers(q)) {
      const icu::UnicodeString f = folded(*a);
      options.emplace(f.getBuffer(), static_cast<size_t>(f.length()));
    }
    auto [it, added] = seen.emplace(options, q.SoruID);
    if (!added)
      out.push_back(where(q) + "the same four options as question " + std::to_string(it->second) + " (" +
                    kLanguageName[lang] + ")");
  }
  return out;
}

Findings optionsNamedInOtherTexts(const Questions& set) {
  Findings out;
  for (const auto& q : set) {
    for (const auto* a : answers(q)) {
      const icu::UnicodeString option = folded(*a);
      const bool severalWords = words(*a).size() > 1;
      for (const auto& other : set) {
        // Compared by address, which works because both loops go over the same vector by
        // reference.
        if (&other == &q) continue;
        const auto quoted = quotations(other.SoruTxt);
        const bool isQuoted = std::find(quoted.begin(), quoted.end(), option) != quoted.end();
        // A single word counts only when it is the whole of a quotation, since it may turn up in a
        // text by chance. An option of several words is also reported when it stands unquoted.
        if (isQuoted || (severalWords && standsAsWords(option, folded(other.SoruTxt))))
          out.push_back(where(q) + "its option \"" + *a + "\" is named in the text of question " +
                        std::to_string(other.SoruID) + ": " + other.SoruTxt);
      }
    }
  }
  return out;
}

}  // namespace editorial
