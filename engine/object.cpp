// The object tree (see object.h).
#include "engine/object.h"

#include <cassert>

#include "engine/runtime.h"

namespace engine {

Object::Object(Runtime& runtime, std::string name, Object* parent)
    : runtime_(runtime), id_(runtime.nextObjectId()), name_(std::move(name)), parent_(parent) {}

Object::~Object() = default;

bool Object::shown() const {
  for (const Object* o = this; o; o = o->parent_)
    if (!o->shown_) return false;
  return true;
}

Rect Object::worldRect() const {
  // Only the position adds up; the size stays the object's own. A rect at x 10 under parents at
  // 100 and 5 gives x 115.
  Rect r = rect;
  for (const Object* p = parent_; p; p = p->parent_) {
    r.x += p->rect.x;
    r.y += p->rect.y;
  }
  return r;
}

Object* Object::child(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }

Object& Object::createChild(std::string name) {
  auto child = std::make_shared<Object>(runtime_, std::move(name), this);
  // markRemoved() has already walked this subtree and would miss a child made later.
  if (removed_) child->removed_ = true;
  children_.push_back(child);
  return *child;
}

void Object::attach(std::shared_ptr<Component> component) {
  // Owner and removed state are set before the runtime learns of the component.
  component->object_ = this;
  component->removed_ = removed_;
  // Taken before the move below, which leaves `component` null.
  Component* raw = component.get();
  components_.push_back(std::move(component));
  runtime_.registerComponent(raw);
}

// Sets flags down the whole subtree and erases nothing.
void Object::markRemoved() {
  removed_ = true;
  for (auto& c : components_) c->removed_ = true;
  for (auto& ch : children_) ch->markRemoved();
}

}  // namespace engine
