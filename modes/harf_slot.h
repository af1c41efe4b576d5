// HarfSlot: the state of one letter button or one answer slot of the picture mode. A letter
// button carries its letter and its own index in the letter-button list; an answer slot
// carries the letter placed in it, the index of the button that letter came from, and the
// letter the current answer expects there. The object's child 0 is the text that shows the
// letter; PictureMod (picture_mod.h) keeps that text in step with HARF.
#pragma once

#include <cstdint>
#include <string>

#include "engine/component.h"

namespace modes {

class HarfSlot : public engine::Component {
 public:
  HarfSlot();
  const char* typeName() const override { return "HarfSlot"; }

  std::string HARF;       // the letter carried or placed; empty for an empty slot
  int32_t SlotKonum = 0;  // button: its own index; slot: index of the button its letter came from
  std::string HarfDogru;  // slot only: the letter the current answer expects here
};

}  // namespace modes
