// The four answer buttons of a mode scene, as the classic and survival controllers use them:
// each is an object with a button (usable or not) and an image whose sprite is its look.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/ref.h"

namespace modes {

// The three looks of an answer button (and of a progress image), as sprite paths.
struct ButtonLooks {
  std::string orjinal;  // normal
  std::string dogru;    // right
  std::string yanlis;   // wrong
};

// The button object at `index`, or null when the list has none there or it is gone.
engine::Object* buttonAt(const std::vector<engine::ObjRef>& buttons, int32_t index);
// Gives the button at `index` that look; nothing when it is missing.
void setLook(const std::vector<engine::ObjRef>& buttons, int32_t index, const std::string& sprite);
// Makes every button usable or not.
void setUsable(const std::vector<engine::ObjRef>& buttons, bool usable);
// Every button shown, usable and in the normal look: ready for the next question.
void resetButtons(const std::vector<engine::ObjRef>& buttons, const std::string& orjinal);
// The positions of the buttons that show, in order A-D.
std::vector<int32_t> shownPositions(const std::vector<engine::ObjRef>& buttons);

// The right answer blinks after an answer: the normal look this long after it, and the right
// look again as long after that.
inline constexpr double kBlinkStep = 0.3;
// The reveal after an answer: an accumulator grows by half the fixed step's length, so it
// passes 1 two seconds of game time after the answer.
inline constexpr float kRevealRate = 0.5f;

}  // namespace modes
