// Upper-case conversion by the rules of a game language (Turkish maps i to İ and ı to I),
// used for the picture mode's letters, so that pool letters and expected letters agree.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace questions {

// language: 0 English, 1 Spanish, 2 French, 3 Turkish (another number: English).
std::string toUpperFor(std::string_view utf8, int language);
// The locale name of a language ("en", "es", "fr", "tr").
const char* localeOf(int language);
// The characters (code points) of a UTF-8 text, each as its own UTF-8 string.
std::vector<std::string> characters(std::string_view utf8);

}  // namespace questions
