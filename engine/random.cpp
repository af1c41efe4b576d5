// The run's random generator (see random.h).
//
// A 64-bit draw x is taken to [0, n) as the high half of the 128-bit product x * n, drawing
// again while the low half falls in the few values that would make some results likelier
// than others (the nearly divisionless method of D. Lemire, "Fast Random Integer Generation
// in an Interval", 2019). The GNU C++ library's uniform_int_distribution does the same for a
// 64-bit generator, so the desktop game keeps drawing what it drew for a seed before this was
// written out.
#include "engine/random.h"

namespace engine {

namespace {

struct Product {
  uint64_t high;
  uint64_t low;
};

// The 128-bit product of two 64-bit numbers, from their 32-bit halves (no 128-bit type is
// needed, which the 32-bit web build has only in emulation).
Product multiply(uint64_t a, uint64_t b) {
  const uint64_t aLow = a & 0xffffffffu, aHigh = a >> 32;
  const uint64_t bLow = b & 0xffffffffu, bHigh = b >> 32;
  const uint64_t lowLow = aLow * bLow;
  const uint64_t highLow = aHigh * bLow;
  const uint64_t lowHigh = aLow * bHigh;
  const uint64_t highHigh = aHigh * bHigh;
  const uint64_t middle = (lowLow >> 32) + (highLow & 0xffffffffu) + lowHigh;
  return {highHigh + (highLow >> 32) + (middle >> 32), (middle << 32) | (lowLow & 0xffffffffu)};
}

}  // namespace

uint64_t Random::below(uint64_t n) {
  Product p = multiply(gen_(), n);
  if (p.low < n) {
    const uint64_t threshold = (0 - n) % n;
    while (p.low < threshold) p = multiply(gen_(), n);
  }
  return p.high;
}

int Random::range(int a, int b) {
  if (b <= a) return a;
  // The span as the unsigned difference: a range as wide as int's stays exact.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - static_cast<int64_t>(a));
  return static_cast<int>(static_cast<int64_t>(a) + static_cast<int64_t>(below(span)));
}

}  // namespace engine
