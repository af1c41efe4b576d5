// A float's bit pattern and back, for the stored preferences (a NaN keeps its payload, -0
// stays apart from +0). Copied byte for byte, which every standard library of the game's
// builds offers (the web build's has no std::bit_cast).
#pragma once

#include <cstdint>
#include <cstring>

namespace engine {

inline uint32_t floatBits(float f) {
  static_assert(sizeof(float) == sizeof(uint32_t));
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

inline float floatFromBits(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

}  // namespace engine
