// The answer buttons of a mode scene (see answer_buttons.h).
#include "modes/answer_buttons.h"

#include "engine/ui.h"

namespace modes {

// Any index may be passed, since callers hand on clicked positions and loop counters unchecked.
// The null for an object that is gone comes from the reference itself.
engine::Object* buttonAt(const std::vector<engine::ObjRef>& buttons, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= buttons.size()) return nullptr;
  return buttons[static_cast<size_t>(index)].get();
}

void setLook(const std::vector<engine::ObjRef>& buttons, int32_t index, const std::string& sprite) {
  if (engine::Object* o = buttonAt(buttons, index))
    if (auto* img = o->get<engine::Image>()) img->sprite = sprite;
}

void setUsable(const std::vector<engine::ObjRef>& buttons, bool usable) {
  for (const auto& ref : buttons)
    if (engine::Object* o = ref.get())
      if (auto* b = o->get<engine::Button>()) b->usable = usable;
}

// Undoes both the hiding done by a joker and the lock put on by an answer. Entries whose object is
// gone are passed over.
void resetButtons(const std::vector<engine::ObjRef>& buttons, const std::string& orjinal) {
  for (int32_t i = 0; i < static_cast<int32_t>(buttons.size()); ++i) {
    if (engine::Object* o = buttonAt(buttons, i)) o->show();
    setLook(buttons, i, orjinal);
  }
  setUsable(buttons, true);
}

// Gives positions, not objects: with the second of four buttons hidden the result is 0, 2, 3.
std::vector<int32_t> shownPositions(const std::vector<engine::ObjRef>& buttons) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < static_cast<int32_t>(buttons.size()); ++i)
    if (engine::Object* o = buttonAt(buttons, i); o && o->shownSelf()) out.push_back(i);
  return out;
}

}  // namespace modes
