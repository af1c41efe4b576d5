// Size-classed blocks for components (see component_memory.h).
#include "engine/component_memory.h"

#include <array>
#include <mutex>
#include <vector>

namespace engine::component_memory {

namespace {

// Under the address sanitizer every component has an allocation of its own, so that a use
// after removal is caught instead of landing in a reused slot.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kShareBlocks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kShareBlocks = false;
#else
constexpr bool kShareBlocks = true;
#endif
#else
constexpr bool kShareBlocks = true;
#endif

constexpr std::size_t kGrain = 8;      // slot sizes step by this; components align to at most it
constexpr std::size_t kLargest = 512;  // larger components, or stricter aligned ones, use operator new
constexpr std::size_t kBlockBytes = 16 * 1024;
constexpr std::size_t kClasses = kLargest / kGrain;
constexpr std::align_val_t kLine{64};

struct Free {
  Free* next;
};

struct SizeClass {
  Free* free = nullptr;   // released slots, most recent first
  char* fresh = nullptr;  // the part of the newest block not handed out yet
  char* freshEnd = nullptr;
};

struct Blocks {
  std::mutex m;
  std::array<SizeClass, kClasses> classes;
  std::vector<char*> blocks;
  std::size_t freeSlots = 0;
};

// Never destroyed: a reference released during the program's exit must still find it.
Blocks& blocks() {
  static Blocks* b = new Blocks;
  return *b;
}

bool pooled(std::size_t size, std::size_t align) { return kShareBlocks && size <= kLargest && align <= kGrain; }
std::size_t classOf(std::size_t size) { return (size + kGrain - 1) / kGrain - 1; }

}  // namespace

void* allocate(std::size_t size, std::size_t align) {
  if (size == 0) size = 1;
  if (!pooled(size, align)) return ::operator new(size, std::align_val_t{align});
  const std::size_t cls = classOf(size);
  const std::size_t slot = (cls + 1) * kGrain;
  Blocks& b = blocks();
  std::lock_guard lock(b.m);
  SizeClass& c = b.classes[cls];
  if (c.free) {
    Free* f = c.free;
    c.free = f->next;
    --b.freeSlots;
    return f;
  }
  if (static_cast<std::size_t>(c.freshEnd - c.fresh) < slot) {
    char* block = static_cast<char*>(::operator new(kBlockBytes, kLine));
    b.blocks.push_back(block);
    c.fresh = block;
    c.freshEnd = block + kBlockBytes / slot * slot;
  }
  void* p = c.fresh;
  c.fresh += slot;
  return p;
}

void release(void* p, std::size_t size, std::size_t align) noexcept {
  if (!p) return;
  if (size == 0) size = 1;
  if (!pooled(size, align)) {
    ::operator delete(p, std::align_val_t{align});
    return;
  }
  Blocks& b = blocks();
  std::lock_guard lock(b.m);
  SizeClass& c = b.classes[classOf(size)];
  c.free = ::new (p) Free{c.free};
  ++b.freeSlots;
}

Stats stats() {
  Blocks& b = blocks();
  std::lock_guard lock(b.m);
  return {b.blocks.size() * kBlockBytes, b.freeSlots};
}

}  // namespace engine::component_memory
