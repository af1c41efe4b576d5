// A row of the UI text table in the current game language, for texts that code puts together
// at the moment they are shown (a status line, a label followed by a number) rather than
// through a TextSlot.
#pragma once

#include <cstdint>
#include <string>

namespace engine {
class Object;
}

namespace shell {

// The text of row `id` in the language component's current language, from the
// OyunDilAyar on `sistem` (the persistent object); empty when there is no such component or
// row.
std::string tableText(const engine::Object& sistem, int32_t id);

}  // namespace shell
