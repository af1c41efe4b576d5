// Writing through the controller's screen references: each helper does nothing when the
// scene did not set the reference or its object is gone, so a screen without one of the
// objects still plays.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "engine/object.h"
#include "engine/ref.h"
#include "engine/ui.h"

namespace duel {

inline void setShown(const engine::ObjRef& o, bool shown) {
  if (engine::Object* obj = o.get()) obj->setShown(shown);
}

inline void setText(const engine::Ref<engine::Text>& t, std::string text) {
  if (engine::Text* el = t.get()) el->text = std::move(text);
}

inline void setSprite(const engine::Ref<engine::Image>& i, std::string sprite) {
  if (engine::Image* el = i.get()) el->sprite = std::move(sprite);
}

// The duel's pictures: avatar n (1..7) and flag n (1..4, language n - 1).
inline std::string avatarSprite(int32_t n) { return "Dokumanlar/" + std::to_string(n); }
inline std::string flagSprite(int32_t n) { return "Bayraklar/" + std::to_string(n); }

inline std::string spriteOf(const engine::Ref<engine::Image>& i) {
  const engine::Image* el = i.get();
  return el ? el->sprite : std::string();
}

}  // namespace duel
