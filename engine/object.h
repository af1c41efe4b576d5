// The object tree. An object has a name, a tag, a shown/hidden state, an ordered list of
// children, a parent, a layout rectangle (relative to its parent, in canvas units) and
// components. Objects are created through the runtime or a parent and removed through the
// runtime; removal is marked at once (no more calls) and carried out at the end of the frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/ref.h"
#include "engine/types.h"

namespace engine {

class Component;
class Runtime;

class Object : public std::enable_shared_from_this<Object> {
 public:
  Object(Runtime& runtime, std::string name, Object* parent);
  ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  Runtime& runtime() const { return runtime_; }
  uint64_t id() const { return id_; }

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }

  // Own state, and whether the object and every parent are shown.
  bool shownSelf() const { return shown_; }
  bool shown() const;
  void show() { shown_ = true; }
  void hide() { shown_ = false; }
  void setShown(bool shown) { shown_ = shown; }

  // Layout, relative to the parent's top left; worldRect() is in canvas units.
  Rect rect;
  Rect worldRect() const;
  // Drawing order of root objects: higher layers are drawn later (on top) and hit first.
  int layer = 0;

  Object* parent() const { return parent_; }
  size_t childCount() const { return children_.size(); }
  // The child at that position, or null.
  Object* child(size_t index) const;
  const std::vector<std::shared_ptr<Object>>& children() const { return children_; }
  Object& createChild(std::string name);

  // Kept across scene loads (root objects only).
  void keepAcrossLoads() { persistent_ = true; }
  bool persistent() const { return persistent_; }
  bool removed() const { return removed_; }

  template <class T, class... Args>
  T& add(Args&&... args);
  // The first component of type T on this object, or null.
  template <class T>
  T* get() const;
  // The first component of type T on this object or its descendants, depth first.
  template <class T>
  T* findInTree() const;
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

 private:
  friend class Runtime;
  void attach(std::shared_ptr<Component> component);
  void markRemoved();

  Runtime& runtime_;
  uint64_t id_;
  std::string name_;
  std::string tag_;
  bool shown_ = true;
  bool persistent_ = false;
  bool removed_ = false;
  Object* parent_;
  std::vector<std::shared_ptr<Object>> children_;
  std::vector<std::shared_ptr<Component>> components_;
};

using ObjRef = Ref<Object>;

}  // namespace engine

#include "engine/component.h"

namespace engine {

template <class T, class... Args>
T& Object::add(Args&&... args) {
  auto c = std::make_shared<T>(std::forward<Args>(args)...);
  T& ref = *c;
  attach(std::move(c));
  return ref;
}

// A component of exactly type T is found by its type alone; a component class that nothing
// derives from (final) is only ever found so, without a dynamic_cast per component passed over.
// T may also be an interface that components implement.
template <class T>
T* Object::get() const {
  for (const auto& c : components_) {
    Component* p = c.get();
    if constexpr (std::is_base_of_v<Component, T>) {
      if (typeid(*p) == typeid(T)) return static_cast<T*>(p);
      if constexpr (std::is_final_v<T>) continue;
    }
    if (auto* t = dynamic_cast<T*>(p)) return t;
  }
  return nullptr;
}

template <class T>
T* Object::findInTree() const {
  if (auto* t = get<T>()) return t;
  for (const auto& ch : children_)
    if (auto* t = ch->findInTree<T>()) return t;
  return nullptr;
}

}  // namespace engine
