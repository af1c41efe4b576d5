// The editorial rules of the question sets (see editorial_rules.h). Texts are compared with
// ICU: case-folded, outer spaces trimmed, a no-break space read as a space, words bounded by
// anything that is not a letter or a digit.
#include "tests/questions/editorial_rules.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>

namespace editorial {

namespace {

// Searches question sets for clues that give an answer away and for slips in typography. The
// checks walk a set question by question and collect readable lines, an empty list meaning nothing
// was found; two measures return a rank or a share instead. They rest on small helpers that turn
// UTF-8 into ICU strings and then fold, split or measure them. No state passes from one call to
// the next, so the checks can run in any order.
constexpr UChar32 kNoBreakSpace = 0x00A0;
// Indexed by the Language value, so the names must stand in the order of that enum.
constexpr const char* kLanguageName[4] = {"English", "Spanish", "French", "Turkish"};

// The right answer is at index 0 and the wrong ones at 1 to 3; callers start loops at 1 to reach
// only the wrong ones. The pointers lead into q, which must outlive the array.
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
  // Has to come before trim(), which does not count a no-break space as white space and would
  // leave one standing at either end.
  s.findAndReplace(icu::UnicodeString(kNoBreakSpace), icu::UnicodeString(u' '));
  s.trim();
  s.foldCase();
  return s;
}

// Splits at ordinary and no-break spaces only and keeps case and punctuation, so "l'Aurore" is one
// word here, while plainWords makes two of it. Runs of spaces yield no empty words.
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
  if (!word.isEmpty()) out.push_back(word);
  return out;
}

// Counts code points, not bytes or UTF-16 units: "été" in composed letters is 3, though it takes 5
// bytes in UTF-8.
int32_t length(const std::string& text) { return unicode(text).countChar32(); }

// Looks at the first word as a whole, so "Theme" does not pass for "the". An empty answer has no
// article.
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
  // Turkish has no entry in the table, so its answers end here with false.
  auto it = kArticles.find(lang);
  if (it == kArticles.end()) return false;
  // getBuffer() does not promise a terminating zero, hence the explicit length.
  return it->second.count(std::u16string(first.getBuffer(), static_cast<size_t>(first.length()))) > 0;
}

// `needle` stands in `text` as whole words: the characters around it are no letters or digits.
bool standsAsWords(const icu::UnicodeString& needle, const icu::UnicodeString& text) {
  if (needle.isEmpty()) return false;
  // A hit inside a longer word does not end the search. For "the sun" in "the sunset and the sun",
  // the hit at 0 fails because "s" follows it, and the one at 15 succeeds at the end of the text.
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
  // Index of the first character inside the open quotation, or -1 outside one. While a quotation
  // is open, other opening marks count as its content; one that is not closed yields nothing.
  int32_t open = -1;
  UChar closing = 0;
  for (int32_t i = 0; i < s.length(); ++i) {
    const UChar c = s.charAt(i);
    if (open < 0 && (c == u'"' || c == u'«')) {
      open = i + 1;
      closing = c == u'"' ? u'"' : u'»';
    } else if (open >= 0 && c == closing) {
      // Folding also trims the no-break spaces French sets inside its marks, so « Le Cid » gives
      // "le cid" and can equal a folded option.
      out.push_back(folded(utf8(s.tempSubStringBetween(open, i))));
      open = -1;
    }
  }
  return out;
}

bool isDigit(UChar32 c) { return u_isdigit(c) != 0; }

// The unit symbols that follow a number in the sets' texts; French parts them from it with a
// no-break space.
bool isUnitAt(const icu::UnicodeString& s, int32_t at) {
  static const char16_t* const kUnits[] = {u"km/h", u"m/s", u"km²", u"m²", u"m³", u"°C", u"°F", u"kHz", u"MHz",
                                           u"GHz",  u"km",  u"cm",  u"mm", u"kg", u"mg", u"ml", u"cl",  u"Hz",
                                           u"kW",   u"ha",  u"min", u"m",  u"g",  u"t",  u"l",  u"h",   u"s",
                                           u"W",    u"V",   u"%",   u"€",  u"$",  u"£"};
  // The order of the units does not affect the result: "m" tried on "mm" fails because a letter
  // follows, and the loop goes on to the other entries.
  for (const char16_t* unit : kUnits) {
    const icu::UnicodeString u(unit);
    if (s.compare(at, u.length(), u) != 0) continue;
    const int32_t end = at + u.length();
    if (end >= s.length()) return true;
    // An elided article ("en 1724 l'échelle") is no litre.
    const UChar32 after = s.char32At(end);
    if (!u_isalnum(after) && after != u'\'' && after != 0x2019) return true;
  }
  return false;
}

// Walks the text once by code point, looking at each character with its two neighbours. Every
// fault adds a line of its own, so one text can yield several.
void checkText(const questions::Sorular& q, const std::string& text, Language lang, Findings& out) {
  const icu::UnicodeString s = unicode(text);
  auto fault = [&](const std::string& what) { out.push_back(where(q) + what + ": " + text); };
  const bool french = lang == kFrench, spanish = lang == kSpanish;
  int straight = 0, depth = 0;
  for (int32_t i = 0; i < s.length(); i = s.moveIndex32(i, 1)) {
    const UChar32 c = s.char32At(i);
    // Zero stands for no neighbour. It equals no space, so a French text that opens with "?" is
    // reported as lacking its no-break space.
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
        // The exception lets a factorial such as "5!" pass. Only U+00A0 satisfies the rule; the
        // narrow U+202F is reported.
        if (french && before != kNoBreakSpace && !(c == u'!' && isDigit(before)))
          fault(std::string("no no-break space before ") + static_cast<char>(c));
        if (!french && (before == u' ' || before == kNoBreakSpace))
          fault(std::string("a space before ") + static_cast<char>(c));
        break;
      case kNoBreakSpace:
        if (!french) fault("a no-break space, which this language does not use");
        // A no-break space also takes part in the check for doubled spaces, in any mix with
        // ordinary ones.
        [[fallthrough]];
      case u' ':
        if (before == u' ' || before == kNoBreakSpace) fault("two spaces in a row");
        // In "42 km" the space has a digit before it and next points at "k". Only the ordinary
        // space is at fault; a no-break space in that place is what French wants.
        if (french && c == u' ' && isDigit(before) && isUnitAt(s, next))
          fault("an ordinary space between a number and its unit; French parts them with a no-break space");
        break;
      default:
        break;
    }
  }
  if ((french || spanish) && straight > 0) fault("straight double quotes; this set quotes with « »");
  // Straight quotes look the same at both ends, so only their number can tell that one lacks its
  // partner.
  if (!french && !spanish && straight % 2 != 0) fault("a straight double quote without its pair");
  if (depth > 0) fault("« that is never closed");
}

// The value of an option that is a number with or without a unit ("1989", "42,195 km",
// "3.05 m"), or nothing. Groups of thousands may be parted by the language's separator.
std::optional<double> numericValue(const std::string& option, Language lang) {
  const icu::UnicodeString s = folded(option);
  // The same characters can mean different numbers: "42,195 km" is 42.195 in French, but 42195 in
  // English, where the comma parts thousands.
  const UChar decimal = lang == kEnglish ? u'.' : u',';
  const UChar group = lang == kEnglish ? u',' : u'.';
  int32_t i = 0;
  bool negative = false;
  if (i < s.length() && (s.charAt(i) == u'-' || s.charAt(i) == 0x2212)) {
    negative = true;
    ++i;
  }
  // The option must begin with its number, after a minus sign at most; "about 30" is not numeric.
  if (i >= s.length() || !isDigit(s.char32At(i))) return std::nullopt;
  // A scale of 0 means the whole part is still being read. After the decimal mark it is the weight
  // of the next digit: 0.1, then 0.01. "3.05" in English adds 0 * 0.1 and 5 * 0.01 to 3.
  double value = 0, scale = 0;
  for (; i < s.length(); ++i) {
    const UChar c = s.charAt(i);
    if (isDigit(c)) {
      const double digit = u_charDigitValue(c);
      if (scale > 0) {
        value += digit * scale;
        scale /= 10;
      } else {
        value = value * 10 + digit;
      }
    } else if (c == decimal && scale == 0 && i + 1 < s.length() && isDigit(s.charAt(i + 1))) {
      scale = 0.1;
    } else if ((c == group || c == 0x202F || (lang != kEnglish && c == u' ')) && scale == 0 && i + 3 < s.length() &&
               isDigit(s.charAt(i + 1)) && isDigit(s.charAt(i + 2)) && isDigit(s.charAt(i + 3)) &&
               (i + 4 >= s.length() || !isDigit(s.charAt(i + 4)))) {
      // a separator of thousands: exactly three digits follow
    } else {
      // Anything else ends the number. In French "1.5" stops at the point, as three digits do not
      // follow, and the 5 left over makes the option non-numeric below.
      break;
    }
  }
  // What follows the number may only be a unit: a few characters, no digit.
  const icu::UnicodeString rest = icu::UnicodeString(s, i).trim();
  // Four characters leave room for "km/h". The unit is dropped, not converted, so values can be
  // compared only between options that share one.
  if (rest.countChar32() > 4) return std::nullopt;
  for (int32_t k = 0; k < rest.length(); ++k)
    if (isDigit(rest.charAt(k))) return std::nullopt;
  return negative ? -value : value;
}

// The words of a text, folded, bounded by anything that is not a letter or a digit.
std::vector<icu::UnicodeString> plainWords(const std::string& text) {
  std::vector<icu::UnicodeString> out;
  const icu::UnicodeString s = folded(text);
  icu::UnicodeString word;
  // Runs one step past the last character: the zero read there acts as a boundary and stores a
  // word that reaches the end of the text.
  for (int32_t i = 0; i <= s.length(); i = s.moveIndex32(i, 1)) {
    const UChar32 c = i < s.length() ? s.char32At(i) : 0;
    if (c != 0 && u_isalnum(c)) {
      word.append(c);
    } else {
      if (!word.isEmpty()) out.push_back(word);
      word.remove();
    }
    // moveIndex32 cannot go beyond the length, so without this break the loop would stay at the
    // end forever.
    if (i >= s.length()) break;
  }
  return out;
}

// Two words are kin when they are the same word of four letters or more, or share a stem of
// five letters or more.
bool kin(const icu::UnicodeString& a, const icu::UnicodeString& b) {
  if (a.countChar32() >= 4 && a == b) return true;
  constexpr int32_t kStem = 5;
  if (a.countChar32() < kStem || b.countChar32() < kStem) return false;
  // The stem is simply the first five code points: "volcano" and "volcanic" are kin through
  // "volca". "moon" and "moons" are not, since "moon" is too short to have a stem.
  return a.tempSubString(0, a.moveIndex32(0, kStem)) == b.tempSubString(0, b.moveIndex32(0, kStem));
}

bool anyKin(const icu::UnicodeString& word, const std::vector<icu::UnicodeString>& words) {
  return std::any_of(words.begin(), words.end(), [&](const auto& w) { return kin(word, w); });
}

}  // namespace

// Counts the wrong values below the right one, giving 0 for the smallest up to 3 for the largest;
// 1989 against 1975, 1991 and 2001 is rank 1. Returns -1 when an option is not a number or a wrong
// value equals the right one. Wrong values may equal each other.
int rightAnswerRank(const questions::Sorular& q, Language lang) {
  std::array<double, 4> v{};
  const auto a = answers(q);
  for (size_t i = 0; i < 4; ++i) {
    const auto value = numericValue(*a[i], lang);
    if (!value) return -1;
    v[i] = *value;
  }
  int below = 0;
  for (size_t i = 1; i < 4; ++i) {
    if (v[i] == v[0]) return -1;
    if (v[i] < v[0]) ++below;
  }
  return below;
}

// Tallies ranks over the numeric questions alone and returns early when there are none, which also
// avoids a division by zero. Of 40 such questions each rank may hold 6 to 14. With fewer than
// four, some rank stays empty and is reported.
Findings numericRankSpread(const Questions& set, Language lang) {
  std::array<int, 4> ranks{};
  int numeric = 0;
  for (const auto& q : set) {
    const int rank = rightAnswerRank(q, lang);
    if (rank < 0) continue;
    ++ranks[static_cast<size_t>(rank)];
    ++numeric;
  }
  Findings out;
  if (numeric == 0) return out;
  static const char* const kRankName[4] = {"the smallest", "the second smallest", "the second largest", "the largest"};
  for (size_t r = 0; r < 4; ++r) {
    const double share = static_cast<double>(ranks[r]) / numeric;
    if (share < 0.15 || share > 0.35)
      out.push_back(std::string("the right answer is ") + kRankName[r] + " of the four values in " +
                    std::to_string(ranks[r]) + " of " + std::to_string(numeric) + " questions with numeric options (" +
                    kLanguageName[lang] + "); each rank should hold 15% to 35%");
  }
  return out;
}

Findings wordsSharedWithTheRightOptionAlone(const Questions& set) {
  Findings out;
  for (const auto& q : set) {
    const auto text = plainWords(q.SoruTxt);
    std::vector<icu::UnicodeString> wrong;
    for (const auto* w : {&q.YanlisCevapA, &q.YanlisCevapB, &q.YanlisCevapC})
      for (auto& word : plainWords(*w)) wrong.push_back(word);
    for (const auto& word : plainWords(q.DogruCevap)) {
      // A word that a wrong option shares as well does not single out the right answer.
      if (anyKin(word, wrong)) continue;
      const auto hit = std::find_if(text.begin(), text.end(), [&](const auto& t) { return kin(word, t); });
      if (hit == text.end()) continue;
      out.push_back(where(q) + "\"" + utf8(*hit) + "\" in the text and the right answer \"" + q.DogruCevap +
                    "\" alone: " + q.SoruTxt);
      // One finding per question is enough; further shared words of the same answer are not
      // listed.
      break;
    }
  }
  return out;
}

double rightAnswerLongestShare(const Questions& set) {
  if (set.empty()) return 0.0;
  double longest = 0.0;
  for (const auto& q : set) {
    std::array<int32_t, 4> n{};
    const auto a = answers(q);
    for (size_t i = 0; i < 4; ++i) n[i] = length(*a[i]);
    const int32_t most = *std::max_element(n.begin(), n.end());
    // A tie counts in part, as a player picking among the longest would succeed: lengths 9, 9, 5,
    // 4 with the right answer first add 1/2, four equal lengths add 1/4.
    if (n[0] == most) longest += 1.0 / static_cast<double>(std::count(n.begin(), n.end(), most));
  }
  return longest / static_cast<double>(set.size());
}

// Holds the right answer against the three wrong ones in length, number of words and opening
// article. The tests are independent, so a question can give up to three findings.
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
    // Both limits must be met: at least 1.3 times the longest wrong answer, in whole numbers, and
    // at least 4 characters more. Against 10 characters, 13 passes and 14 is reported; against 16,
    // 20 passes because 200 is below 208.
    if (right * 10 >= wrongLongest * 13 && right - wrongLongest >= 4)
      out.push_back(where(q) + "the right answer \"" + q.DogruCevap + "\" is far longer than every wrong one");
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
  // Keyed by the folded options as a set, so neither their order nor which one is right matters.
  // The value is the number of the first question that had them.
  std::map<std::set<std::u16string>, int32_t> seen;
  for (const auto& q : set) {
    std::set<std::u16string> options;
    for (const auto* a : answers(q)) {
      const icu::UnicodeString f = folded(*a);
      options.emplace(f.getBuffer(), static_cast<size_t>(f.length()));
    }
    // emplace leaves an existing entry alone, so a third question with the same options is also
    // reported against the first.
    auto [it, added] = seen.emplace(options, q.SoruID);
    if (!added)
      out.push_back(where(q) + "the same four options as question " + std::to_string(it->second) + " (" +
                    kLanguageName[lang] + ")");
  }
  return out;
}

// Compares each option with the text of every other question in the set. An option of several
// words counts wherever it stands as whole words; a single word counts only when quoted, since
// ordinary words turn up in unrelated texts.
Findings optionsNamedInOtherTexts(const Questions& set) {
  Findings out;
  for (const auto& q : set) {
    for (const auto* a : answers(q)) {
      const icu::UnicodeString option = folded(*a);
      const bool severalWords = words(*a).size() > 1;
      for (const auto& other : set) {
        // Compared by address: a question's own text may name its options.
        if (&other == &q) continue;
        const auto quoted = quotations(other.SoruTxt);
        // The quotation must equal the whole option after folding; an option that is only part of
        // a longer quotation does not match here.
        const bool isQuoted = std::find(quoted.begin(), quoted.end(), option) != quoted.end();
        if (isQuoted || (severalWords && standsAsWords(option, folded(other.SoruTxt))))
          out.push_back(where(q) + "its option \"" + *a + "\" is named in the text of question " +
                        std::to_string(other.SoruID) + ": " + other.SoruTxt);
      }
    }
  }
  return out;
}

}  // namespace editorial
