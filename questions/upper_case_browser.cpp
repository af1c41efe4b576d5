// Upper-case conversion by the browser's own locale rules (see upper_case.h): the web game's,
// which carries no ICU (engine/platforms/web: String.prototype.toLocaleUpperCase, which follows
// the same Unicode case mappings with the same special cases for these four languages, the
// Turkish i and ı).
#include "engine/platforms/web/web_platform.h"
#include "questions/upper_case.h"

namespace questions {

std::string toUpperFor(std::string_view utf8, int language) { return engine::web::upperCase(utf8, localeOf(language)); }

}  // namespace questions
