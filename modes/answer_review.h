// The answers of a game, kept for the review at its end: each question asked, the position of
// the answer the player chose (kNoAnswer when the time ran out) and of the right one. The
// review panel (built by the scene, scenes/mode_parts.h) shows each question with the
// player's answer and the right one, in the current game language.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/ref.h"
#include "engine/ui.h"
#include "questions/json_data_oku.h"

namespace modes {

inline constexpr int32_t kNoAnswer = -1;

struct AnsweredQuestion {
  int32_t number = 0;
  int32_t chosen = kNoAnswer;
  int32_t right = 0;
};

// What the scene builds for the review: the panel, and one question text and one answer line
// per row.
struct ReviewRows {
  engine::ObjRef panel;
  std::vector<engine::Ref<engine::Text>> questions;
  std::vector<engine::Ref<engine::Text>> answers;
};

// The answers as the driver reads them: [number, chosen, right] for each.
std::vector<std::vector<int32_t>> answeredList(const std::vector<AnsweredQuestion>& answered);

// The answer line of one question: the player's answer, and the right one when it was not
// that; `sistem` is the persistent object, whose language component gives the labels.
std::string reviewAnswerLine(const questions::Sorular& question, const AnsweredQuestion& answered,
                             const engine::Object& sistem);

// How the review's questions are headed: by their place in the game ("3. ..."), or not at all
// (survival's one question, whose place the review does not know).
enum class RowNumbers { InAskingOrder, None };

// Writes `answered` into the rows (right answers green, wrong ones red); rows past its end are
// emptied, and a question the bank does not hold in the current language leaves its row empty.
void fillReview(ReviewRows& rows, const std::vector<AnsweredQuestion>& answered, const questions::JsonDataOku& bank,
                const engine::Object& sistem, RowNumbers numbers);

}  // namespace modes
