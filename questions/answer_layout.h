// The answer arrangement shared by every mode that shows four answers: for the position p
// (0 to 3, A to D) of the right answer, which field of the question goes on which button,
// each text with its prefix "A) " to "D) ".
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "questions/sorular.h"

namespace questions {

inline constexpr int kAnswerCount = 4;

// Which field of a question a button shows.
enum class AnswerField { Dogru, YanlisA, YanlisB, YanlisC };

// The field on button A, B, C, D when the right answer is at position `dogruKonum`; a position
// outside 0-3 counts as 0.
std::array<AnswerField, kAnswerCount> answerArrangement(int32_t dogruKonum);

// The four button texts, prefixed, in the order A-D.
std::array<std::string, kAnswerCount> answerTexts(const Sorular& soru, int32_t dogruKonum);

}  // namespace questions
