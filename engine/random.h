// One random generator for the whole run, seedable so that a scripted run repeats exactly.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = std::random_device{}()) : gen_(seed) {}

  void seed(uint64_t s) { gen_.seed(s); }
  // A uniform integer in the half-open range [a, b); a when the range is empty.
  int range(int a, int b);

 private:
  std::mt19937_64 gen_;
};

}  // namespace engine
