// The behaviour of a difficulty button on the level screen: it knows the first question
// number of its game and starts the classic game with it.
#pragma once

#include <cstdint>

#include "engine/component.h"

namespace progress {

class ZorlukButtonDeger : public engine::Component {
 public:
  ZorlukButtonDeger();
  const char* typeName() const override { return "ZorlukButtonDeger"; }

  // Stores the difficulty (1 easy, 2 medium, 3 hard), makes this button's start number the
  // one of the game being started, and loads "Classic".
  void SoruGelsin(int32_t Zorluk);

  int32_t BasLangicSoruID = 0;  // first question number of this button's game
  // First question number of the classic game being started; one for the whole program. The
  // classic mode asks SoruBaslangicDeger ... SoruBaslangicDeger + 9.
  static inline int32_t SoruBaslangicDeger = 0;
};

}  // namespace progress
