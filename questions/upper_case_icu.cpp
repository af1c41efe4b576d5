// Upper-case conversion with ICU's locale rules (see upper_case.h): the desktop game's.
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "questions/upper_case.h"

namespace questions {

std::string toUpperFor(std::string_view utf8, int language) {
  icu::UnicodeString s = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), utf8.size()));
  s.toUpper(icu::Locale(localeOf(language)));
  std::string out;
  s.toUTF8String(out);
  return out;
}

}  // namespace questions
