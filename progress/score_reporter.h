// What the gold wallet needs of the leaderboard: a report of a new best score. The sign-in
// component on the same object implements it; the wallet finds it on its own object.
#pragma once

#include <cstdint>

namespace progress {

class ScoreReporter {
 public:
  virtual ~ScoreReporter() = default;
  // Returns at once whether or not the report could be sent; never changes gold.
  virtual void OnAddScoreToLeaderBorad(int32_t value) = 0;
};

}  // namespace progress
