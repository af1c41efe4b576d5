// What the level-result store needs of the classic mode's controller when a game ends: a
// way to show the game's score. The controller implements it; the store never keeps it.
#pragma once

#include <cstdint>

namespace progress {

class ScoreView {
 public:
  virtual ~ScoreView() = default;
  // Shows the number of correct answers of the game that just ended.
  virtual void SkorTextGuncelle(int32_t skor) = 0;
};

}  // namespace progress
