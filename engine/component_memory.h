// Where components live. Components of one size are kept side by side in large blocks, in
// the order they were made, instead of each in an allocation of its own between its object's
// name, children and lists: the frame calls a hook of every component in creation order, and
// memory read in order is memory the processor has already fetched.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

namespace engine::component_memory {

// Room for one component of `size` bytes and `align` alignment; released with the same size
// and alignment. Slots are as large as the component rounded up to 8 bytes, so that small
// components sit densely, and the free slot at the lowest address is taken first, so that
// components made one after another lie one after another. Thread-safe: the last reference to
// a component may go on any thread.
void* allocate(std::size_t size, std::size_t align);
void release(void* p, std::size_t size, std::size_t align) noexcept;

// Blocks given to components and not returned to the system (they are reused), and slots free
// in them; for tests and benchmarks.
struct Stats {
  std::size_t blockBytes = 0;
  std::size_t freeSlots = 0;
};
Stats stats();

template <class T>
struct Delete {
  void operator()(T* p) const noexcept {
    p->~T();
    release(p, sizeof(T), alignof(T));
  }
};

// make_shared for components: the component in the shared blocks, its count apart (a weak
// reference that outlives the component keeps only the small count alive).
template <class T, class... Args>
std::shared_ptr<T> make(Args&&... args) {
  void* room = allocate(sizeof(T), alignof(T));
  T* p;
  try {
    p = ::new (room) T(std::forward<Args>(args)...);
  } catch (...) {
    release(room, sizeof(T), alignof(T));
    throw;
  }
  return std::shared_ptr<T>(p, Delete<T>{});
}

}  // namespace engine::component_memory
