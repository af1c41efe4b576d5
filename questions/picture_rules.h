// The shape of the picture questions (numbers 241 to 250), shared by the picture screen and
// the content check: the answer's letters and the extra letters together fill exactly the
// letter buttons, so that every word can be solved and no letter is left over.
#pragma once

namespace questions {

inline constexpr int kFirstPictureQuestion = 241;
inline constexpr int kLastPictureQuestion = 250;
// Letter buttons on the picture screen.
inline constexpr int kLetterButtonCount = 18;
// Answer slots on the picture screen; an answer has 1 to this many characters.
inline constexpr int kLetterSlotCount = 14;

}  // namespace questions
