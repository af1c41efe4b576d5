// The run's random generator: the range is half-open, a seed repeats its draws, and the draws
// are the ones the desktop game made for a seed with the GNU library's distribution, so that
// recorded runs and the driver scripts' expected answers still hold (and the web build, whose
// library reduces ranges differently, asks the same questions).
#include <climits>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "engine/random.h"

namespace {

TEST(Random, RangeIsHalfOpenAndRepeatableBySeed) {
  engine::Random a(7), b(7);
  for (int i = 0; i < 1000; ++i) {
    int x = a.range(3, 7);
    ASSERT_GE(x, 3);
    ASSERT_LT(x, 7);
    ASSERT_EQ(x, b.range(3, 7));
  }
  EXPECT_EQ(a.range(5, 5), 5);
  EXPECT_EQ(a.range(5, 2), 5);
}

struct RangeCase {
  uint64_t seed;
  int a, b;
};

// Small ranges, one value, negative bounds, the widest ranges int allows, and spans just past a
// power of two, where the rejection of biased draws happens most.
const RangeCase kRanges[] = {
    {1, 0, 250},
    {2, 0, 2},
    {3, 3, 4},
    {4, -10, 10},
    {5, INT_MIN, 0},
    {6, 0, INT_MAX},
    {7, INT_MIN, INT_MAX},
    {8, 0, (1 << 30) + 1},
    {9, -1, 1},
    {20261224, 0, 1000},
    {0, 17, 18},
    {42, 0, 3},
};

TEST(Random, DrawsWhatTheGnuDistributionDrewForTheSeed) {
#if !defined(__GLIBCXX__)
  GTEST_SKIP() << "the draws are compared with the GNU C++ library's distribution";
#else
  for (const auto& c : kRanges) {
    engine::Random ours(c.seed);
    std::mt19937_64 gen(c.seed);
    std::uniform_int_distribution<int> dist(c.a, c.b - 1);
    for (int i = 0; i < 2000; ++i)
      ASSERT_EQ(ours.range(c.a, c.b), dist(gen)) << c.seed << " [" << c.a << ", " << c.b << ") draw " << i;
  }
#endif
}

TEST(Random, TheSameSeedDrawsTheseNumbersInEveryBuild) {
  // Fixed figures rather than a library's: a build whose reduction or 128-bit product goes
  // wrong draws others.
  engine::Random r(20260104);
  std::vector<int> drawn;
  for (int span : {250, 4, 2, 1000000, INT_MAX}) drawn.push_back(r.range(0, span));
  drawn.push_back(r.range(INT_MIN, INT_MAX));
  EXPECT_EQ(drawn, (std::vector<int>{209, 2, 1, 594409, 1335480587, 467310556}));
}

}  // namespace
