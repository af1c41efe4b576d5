// Outside text (from the game server or its catalogue) made safe for one log line or one line
// on screen.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace services {

// Control characters become '?'. Text longer than `max` bytes is cut before the letter that
// would cross the limit, never inside one, so the cut text stays UTF-8, and "..." marks the cut.
std::string printable(std::string_view text, size_t max);

}  // namespace services
