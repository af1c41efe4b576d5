// The simulated opponent's answer pattern: a wrong-answer budget drawn from a fixed table,
// then one flag per question (1 answers right, 0 answers from the wrong list), a coin drawn
// for each question only while budget remains.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace duel {

// The budget for a draw b of 1..9: 14, 13, 11, 10, 8, 7, 5, 3, 1; 0 outside 1..9.
int32_t yanlisButcesi(int32_t b);

// Twenty flags for `yanlis`: while budget remains, `coin()` (0 or 1) decides; a coin 0 spends
// one unit and gives a 0 flag, any other coin a 1; once the budget is spent every flag is 1.
std::vector<int32_t> rakipCevapDeseni(int32_t yanlis, const std::function<int32_t()>& coin);

}  // namespace duel
