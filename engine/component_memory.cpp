// Size-classed blocks for components (see component_memory.h).
#include "engine/component_memory.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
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
constexpr std::size_t kMaxSlots = kBlockBytes / kGrain;
constexpr std::align_val_t kLine{64};

// One block of slots of one size, with a bit for each free slot.
struct Block {
  char* base;
  std::size_t freeCount;
  std::array<uint64_t, kMaxSlots / 64> free;
};

// The blocks of one slot size, by address. A slot is always taken at the lowest free address,
// so that components made one after another lie one after another, also after loads and
// removals have freed slots here and there.
struct SizeClass {
  std::vector<Block> blocks;
  std::size_t firstWithFree = 0;  // no block before it has a free slot
};

struct Blocks {
  std::mutex m;
  std::array<SizeClass, kClasses> classes;
  std::size_t blockCount = 0;
  std::size_t freeSlots = 0;
};

// Never destroyed: a reference released during the program's exit must still find it.
Blocks& blocks() {
  static Blocks* b = new Blocks;
  return *b;
}

bool pooled(std::size_t size, std::size_t align) { return kShareBlocks && size <= kLargest && align <= kGrain; }
std::size_t classOf(std::size_t size) { return (size + kGrain - 1) / kGrain - 1; }
std::size_t slotsPerBlock(std::size_t cls) { return kBlockBytes / ((cls + 1) * kGrain); }

Block newBlock(std::size_t slots) {
  Block block{static_cast<char*>(::operator new(kBlockBytes, kLine)), slots, {}};
  for (std::size_t i = 0; i < slots; ++i) block.free[i / 64] |= uint64_t{1} << (i % 64);
  return block;
}

}  // namespace

void* allocate(std::size_t size, std::size_t align) {
  if (size == 0) size = 1;
  if (!pooled(size, align)) return ::operator new(size, std::align_val_t{align});
  const std::size_t cls = classOf(size);
  const std::size_t slot = (cls + 1) * kGrain;
  Blocks& b = blocks();
  std::lock_guard lock(b.m);
  SizeClass& c = b.classes[cls];
  std::size_t i = c.firstWithFree;
  while (i < c.blocks.size() && c.blocks[i].freeCount == 0) ++i;
  if (i == c.blocks.size()) {
    Block block = newBlock(slotsPerBlock(cls));
    const auto at = std::upper_bound(c.blocks.begin(), c.blocks.end(), block.base,
                                     [](char* base, const Block& x) { return base < x.base; });
    i = static_cast<std::size_t>(at - c.blocks.begin());
    c.blocks.insert(at, block);
    ++b.blockCount;
    b.freeSlots += block.freeCount;
    // A new block may sit before blocks that are full; none before it has a free slot either.
  }
  c.firstWithFree = i;
  Block& block = c.blocks[i];
  std::size_t word = 0;
  while (block.free[word] == 0) ++word;
  const auto bit = static_cast<std::size_t>(std::countr_zero(block.free[word]));
  block.free[word] &= ~(uint64_t{1} << bit);
  --block.freeCount;
  --b.freeSlots;
  return block.base + (word * 64 + bit) * slot;
}

void release(void* p, std::size_t size, std::size_t align) noexcept {
  if (!p) return;
  if (size == 0) size = 1;
  if (!pooled(size, align)) {
    ::operator delete(p, std::align_val_t{align});
    return;
  }
  const std::size_t cls = classOf(size);
  const std::size_t slot = (cls + 1) * kGrain;
  char* at = static_cast<char*>(p);
  Blocks& b = blocks();
  std::lock_guard lock(b.m);
  SizeClass& c = b.classes[cls];
  const auto next = std::upper_bound(c.blocks.begin(), c.blocks.end(), at,
                                     [](char* q, const Block& x) { return q < x.base; });
  // The block that holds p is the last one that starts at or before it.
  Block& block = *(next - 1);
  const auto index = static_cast<std::size_t>(at - block.base) / slot;
  block.free[index / 64] |= uint64_t{1} << (index % 64);
  ++block.freeCount;
  ++b.freeSlots;
  c.firstWithFree = std::min(c.firstWithFree, static_cast<std::size_t>(next - 1 - c.blocks.begin()));
}

Stats stats() {
  Blocks& b = blocks();
  std::lock_guard lock(b.m);
  return {b.blockCount * kBlockBytes, b.freeSlots};
}

}  // namespace engine::component_memory
