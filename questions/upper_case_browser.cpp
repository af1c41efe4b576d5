// Upper-case conversion by the browser's own locale rules (see upper_case.h): the web game's,
// which carries no ICU. String.prototype.toLocaleUpperCase follows the same Unicode case
// mappings with the same special cases for these four languages (Turkish i and ı).
#include <emscripten.h>

#include <cstdlib>

#include "questions/upper_case.h"

namespace {

// The upper-cased text as a new UTF-8 string of the C heap, which the caller frees.
EM_JS(char*, upperCaseInBrowser, (const char* text, const char* locale), {
  const upper = UTF8ToString(text).toLocaleUpperCase(UTF8ToString(locale));
  const size = lengthBytesUTF8(upper) + 1;
  const out = _malloc(size);
  stringToUTF8(upper, out, size);
  return out;
});

}  // namespace

namespace questions {

std::string toUpperFor(std::string_view utf8, int language) {
  const std::string text(utf8);
  char* upper = upperCaseInBrowser(text.c_str(), localeOf(language));
  std::string out = upper ? upper : "";
  std::free(upper);
  return out;
}

}  // namespace questions
