// The opponent's answer pattern (see opponent.h).
#include "duel/opponent.h"

#include <array>

#include "duel/answer_lists.h"

namespace duel {

// A higher draw leaves a smaller budget; the pattern below spends it from the first question on,
// so wrong flags gather early.
int32_t yanlisButcesi(int32_t b) {
  constexpr std::array<int32_t, 9> kTable = {14, 13, 11, 10, 8, 7, 5, 3, 1};
  if (b < 1 || b > 9) return 0;
  return kTable[static_cast<size_t>(b - 1)];
}

std::vector<int32_t> rakipCevapDeseni(int32_t yanlis, const std::function<int32_t()>& coin) {
  std::vector<int32_t> desen;
  desen.reserve(kDuelQuestions);
  for (int i = 0; i < kDuelQuestions; ++i) {
    // The coin is tossed only while wrong answers are left, so the draws stay as they were.
    if (yanlis <= 0 || coin() != 0) {
      desen.push_back(1);
    } else {
      --yanlis;
      desen.push_back(0);
    }
  }
  return desen;
}

}  // namespace duel
