// Upper-case conversion with ICU's locale rules (see upper_case.h).
#include "questions/upper_case.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace questions {

std::string toUpperFor(std::string_view utf8, int language) {
  static const char* kLocales[] = {"en", "es", "fr", "tr"};
  const char* locale = language >= 0 && language < 4 ? kLocales[language] : "en";
  icu::UnicodeString s = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), utf8.size()));
  s.toUpper(icu::Locale(locale));
  std::string out;
  s.toUTF8String(out);
  return out;
}

std::vector<std::string> characters(std::string_view utf8) {
  std::vector<std::string> out;
  int32_t i = 0;
  const int32_t n = static_cast<int32_t>(utf8.size());
  while (i < n) {
    int32_t start = i;
    UChar32 c;
    U8_NEXT(utf8.data(), i, n, c);
    (void)c;  // an invalid byte still counts as one character, kept as it is
    out.emplace_back(utf8.substr(start, i - start));
  }
  return out;
}

}  // namespace questions
