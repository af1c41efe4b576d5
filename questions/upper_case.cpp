// The characters of a text and the languages' locales (see upper_case.h); the conversion
// itself is the platform's: upper_case_icu.cpp on the desktop, upper_case_browser.cpp on the web.
#include "questions/upper_case.h"

#include "wire/utf8.h"

namespace questions {

const char* localeOf(int language) {
  static const char* kLocales[] = {"en", "es", "fr", "tr"};
  return language >= 0 && language < 4 ? kLocales[language] : "en";
}

std::vector<std::string> characters(std::string_view utf8) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < utf8.size()) {
    const size_t start = i;
    // An invalid byte still counts as one character, kept as it is.
    if (!wire::decodeUtf8(utf8, i)) i = start + 1;
    out.emplace_back(utf8.substr(start, i - start));
  }
  return out;
}

}  // namespace questions
