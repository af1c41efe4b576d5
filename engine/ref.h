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
    if (!ptr_.expired()) raw_ = target;
  }
  template <class U>
  Ref(const Ref<U>& other) : ptr_(std::weak_ptr<T>(other.weak())), raw_(other.get()) {}

  // The target, or null when it was never set or has been removed. Targets are let go of on
  // the main thread, where references are read, so a look at the count (without taking a
  // share, which would write it twice) tells whether the pointer is still good.
  T* get() const {
    if (!raw_ || ptr_.expired() || raw_->removed()) return nullptr;
    return raw_;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  const std::weak_ptr<T>& weak() const { return ptr_; }

 private:
  std::weak_ptr<T> ptr_;
  T* raw_ = nullptr;  // what ptr_ points at, read without taking a share of it
};

}  // namespace engine
