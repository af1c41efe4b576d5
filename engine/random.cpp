// The run's random generator (see random.h).
#include "engine/random.h"

namespace engine {

int Random::range(int a, int b) {
  if (b <= a) return a;
  std::uniform_int_distribution<int> dist(a, b - 1);
  return dist(gen_);
}

}  // namespace engine
