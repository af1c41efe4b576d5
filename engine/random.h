// One random generator for the whole run, seedable so that a scripted run repeats exactly.
// The draw is the game's own, not a standard library distribution's (whose reduction to a
// range differs from one library to another), so that a seed asks the same questions in every
// build of the game: the desktop's and the web's.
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
  // A uniform integer in [0, n) for n > 0.
  uint64_t below(uint64_t n);

  std::mt19937_64 gen_;
};

}  // namespace engine
