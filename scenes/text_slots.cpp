// Translatable texts on screens (see text_slots.h).
#include "scenes/text_slots.h"

#include "shell/text_ids.h"

namespace scenes {

engine::Object& translate(SlotList& slots, engine::Object& text, int32_t id) {
  // The slot is a component of the text object itself; the list holds only a Ref to it.
  slots.push_back(&text.add<shell::TextSlot>(id));
  return text;
}

engine::Object& addSlotText(SlotList& slots, engine::Object& parent, std::string name, engine::Rect r, int32_t id,
                            std::string shown, float size, engine::Color color) {
  // translate hands back the new text object, so callers can go on to style it.
  return translate(slots, addText(parent, std::move(name), r, std::move(shown), size, color), id);
}

engine::Object& addSlotButton(SlotList& slots, engine::Object& parent, const std::string& name, engine::Rect r,
                              std::string sprite, int32_t id, std::function<void()> onPress, float labelSize) {
  // The caption starts empty: unlike addSlotText, there is no word to show before the row is
  // written.
  engine::Object& b = addButton(parent, name, r, std::move(sprite), "", std::move(onPress), labelSize);
  translate(slots, *b.child(0), id);
  return b;
}

engine::Object& addBackButton(SlotList& slots, engine::Object& parent, const std::string& name,
                              std::function<void()> onPress) {
  engine::Object& b = addSlotButton(slots, parent, name, {40, 1130, 300, 110}, "ui/button_menu", shell::text_id::kBack,
                                    std::move(onPress), 42);
  // The caption runs from x 90 to 280 in the 300-wide button, clear of the arrow, which ends at 24
  // + 60 = 84.
  place(*b.child(0), {90, 0, 190, 110});
  // Centred in height: (110 - 60) / 2 = 25.
  addImage(b, name + "Resim", {24, 25, 60, 60}, "ui/back");
  return b;
}

}  // namespace scenes
