// Checked references to objects and components. A reference held across frames (a field that
// points at a scene object, a delayed call's owner) reads as null once its target has been
// removed, instead of dangling.
#pragma once

#include <memory>
#include <type_traits>

namespace engine {

class Component;
// The owning pointer of a component attached to an object, or null (see component.cpp).
std::shared_ptr<Component> owningPointer(Component* component);

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) {
    if (!target) return;
    if constexpr (std::is_base_of_v<Component, T>) {
      if (auto owner = owningPointer(target)) ptr_ = std::shared_ptr<T>(owner, target);
    } else {
      ptr_ = std::static_pointer_cast<T>(target->shared_from_this());
    }
  }
  template <class U>
  Ref(const Ref<U>& other) : ptr_(std::weak_ptr<T>(other.weak())) {}

  // The target, or null when it was never set or has been removed.
  T* get() const {
    auto p = ptr_.lock();
    if (!p || p->removed()) return nullptr;
    return p.get();
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  const std::weak_ptr<T>& weak() const { return ptr_; }

 private:
  std::weak_ptr<T> ptr_;
};

}  // namespace engine
