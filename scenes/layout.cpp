// Screen-building helpers (see layout.h).
#include "scenes/layout.h"

namespace scenes {

// Hands back the object it was given, so creating and placing fit in one expression, as in the
// helpers below.
engine::Object& place(engine::Object& o, engine::Rect r) {
  o.rect = r;
  return o;
}

engine::Object& addText(engine::Object& parent, std::string name, engine::Rect r, std::string text, float size,
                        engine::Color color) {
  engine::Object& o = place(parent.createChild(std::move(name)), r);
  o.add<engine::Text>(std::move(text), size, color);
  return o;
}

engine::Object& addImage(engine::Object& parent, std::string name, engine::Rect r, std::string sprite,
                         engine::Color color) {
  engine::Object& o = place(parent.createChild(std::move(name)), r);
  o.add<engine::Image>(std::move(sprite), color);
  return o;
}

engine::Object& addImageButton(engine::Object& parent, std::string name, engine::Rect r, std::string sprite,
                               std::function<void()> onPress) {
  // The picture keeps addImage's default white; a caller that wants a tint sets the Image's colour
  // afterwards, as the joker buttons do with kShade.
  engine::Object& o = addImage(parent, std::move(name), r, std::move(sprite));
  o.add<engine::Button>(std::move(onPress));
  return o;
}

engine::Object& addButton(engine::Object& parent, const std::string& name, engine::Rect r, std::string sprite,
                          std::string label, std::function<void()> onPress, float labelSize) {
  // The name is copied, not moved, because the label's name is still built from it.
  engine::Object& o = addImageButton(parent, name, r, std::move(sprite), std::move(onPress));
  // The label's rectangle is relative to the button: one at {520, 214, 110, 42} gets {0, 0, 110,
  // 42}. Callers reach it as child(0), so it must stay the first child added.
  addText(o, name + "Txt", {0, 0, r.w, r.h}, std::move(label), labelSize);
  return o;
}

engine::Object& rootImage(engine::Runtime& rt, std::string name, engine::Rect r, std::string sprite,
                          engine::Color color) {
  engine::Object& o = place(rt.create(std::move(name)), r);
  o.add<engine::Image>(std::move(sprite), color);
  return o;
}

}  // namespace scenes
