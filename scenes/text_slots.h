// Translatable texts on screens: a text element whose words come from the UI text table,
// through a TextSlot listed with the scene's SadeceKamera or the language component itself.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/ref.h"
#include "scenes/layout.h"
#include "shell/oyun_dil_ayar.h"

namespace scenes {

using SlotList = std::vector<engine::Ref<shell::TextSlot>>;

// Gives the text object a slot for row `id` and lists it; returns the object.
engine::Object& translate(SlotList& slots, engine::Object& text, int32_t id);

// A new text element for row `id`; `shown` stays until the language component writes the row.
engine::Object& addSlotText(SlotList& slots, engine::Object& parent, std::string name, engine::Rect r, int32_t id,
                            std::string shown, float size, engine::Color color = kSoftWhite);

// addButton (layout.h) whose caption, child 0, shows row `id`.
engine::Object& addSlotButton(SlotList& slots, engine::Object& parent, const std::string& name, engine::Rect r,
                              std::string sprite, int32_t id, std::function<void()> onPress, float labelSize = 44.0f);

// The back control at the bottom left of a menu screen: the back arrow and "Back" (row
// kBack), as the level screen has it.
engine::Object& addBackButton(SlotList& slots, engine::Object& parent, const std::string& name,
                              std::function<void()> onPress);

}  // namespace scenes
