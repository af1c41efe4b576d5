// Translatable texts on screens (see text_slots.h).
#include "scenes/text_slots.h"

namespace scenes {

engine::Object& translate(SlotList& slots, engine::Object& text, int32_t id) {
  slots.push_back(&text.add<shell::TextSlot>(id));
  return text;
}

engine::Object& addSlotText(SlotList& slots, engine::Object& parent, std::string name, engine::Rect r, int32_t id,
                            std::string shown, float size, engine::Color color) {
  return translate(slots, addText(parent, std::move(name), r, std::move(shown), size, color), id);
}

}  // namespace scenes
