// Upper-casing by the JavaScript engine's locale rules (see web_platform.h).
#include <emscripten.h>

#include <cstdlib>

#include "engine/platforms/web/web_platform.h"

namespace {

// The upper-cased text as a new UTF-8 string of the C heap, which the caller frees.
// The body is JavaScript, which the C++ layout would break.
// clang-format off
EM_JS(char*, upperCaseInScript, (const char* text, const char* locale), {
  const upper = UTF8ToString(text).toLocaleUpperCase(UTF8ToString(locale));
  const size = lengthBytesUTF8(upper) + 1;
  const out = _malloc(size);
  stringToUTF8(upper, out, size);
  return out;
});
// clang-format on

}  // namespace

namespace engine::web {

std::string upperCase(std::string_view utf8, const char* locale) {
  const std::string text(utf8);
  char* upper = upperCaseInScript(text.c_str(), locale);
  std::string out = upper ? upper : "";
  std::free(upper);
  return out;
}

}  // namespace engine::web
