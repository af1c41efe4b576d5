// The review of a game's answers (see answer_review.h).
#include "modes/answer_review.h"

#include "questions/answer_layout.h"
#include "shell/table_text.h"
#include "shell/text_ids.h"

namespace modes {

namespace {

namespace tid = shell::text_id;

constexpr engine::Color kRightColour{0.55f, 0.95f, 0.55f, 1.0f};
constexpr engine::Color kWrongColour{1.0f, 0.6f, 0.6f, 1.0f};

// False for kNoAnswer (-1) too, so this one test tells a time-out from a choice and guards the
// indexing of the answer texts.
bool validPosition(int32_t p) { return p >= 0 && p < questions::kAnswerCount; }

}  // namespace

std::vector<std::vector<int32_t>> answeredList(const std::vector<AnsweredQuestion>& answered) {
  std::vector<std::vector<int32_t>> out;
  for (const AnsweredQuestion& a : answered) out.push_back({a.number, a.chosen, a.right});
  return out;
}

// Lays the four texts out again with the right answer at the recorded position, so `chosen` and
// `right` index the same arrangement. With right 2 and chosen 0 the line is a cross, the text at
// 0, then the text at 2; with both 2 it is a tick and that text once.
std::string reviewAnswerLine(const questions::Sorular& question, const AnsweredQuestion& answered,
                             const engine::Object& sistem) {
  // Must come before the layout and the lookup below, which both use this position.
  if (!validPosition(answered.right)) return {};
  const auto texts = questions::answerTexts(question, answered.right);
  const std::string right =
      shell::tableText(sistem, tid::kRightAnswer) + ": " + texts[static_cast<size_t>(answered.right)];
  if (!validPosition(answered.chosen))
    return "\u2717 " + shell::tableText(sistem, tid::kNoAnswerInTime) + "   " + right;
  const std::string yours =
      shell::tableText(sistem, tid::kYourAnswer) + ": " + texts[static_cast<size_t>(answered.chosen)];
  if (answered.chosen == answered.right) return "\u2713 " + yours;
  return "\u2717 " + yours + "   " + right;
}

void fillReview(ReviewRows& rows, const std::vector<AnsweredQuestion>& answered, const questions::JsonDataOku& bank,
                const engine::Object& sistem, RowNumbers numbers) {
  // Stops at the shorter list, since a row needs both its question and its answer text.
  for (size_t i = 0; i < rows.questions.size() && i < rows.answers.size(); ++i) {
    engine::Text* q = rows.questions[i].get();
    engine::Text* a = rows.answers[i].get();
    if (!q || !a) continue;
    // Cleared before the checks that skip a row, so that a skipped one keeps no text from an
    // earlier filling.
    q->text.clear();
    a->text.clear();
    if (i >= answered.size()) continue;
    const questions::Sorular* question = bank.IdleBul(answered[i].number);
    if (!question) continue;
    q->text =
        numbers == RowNumbers::InAskingOrder ? std::to_string(i + 1) + ". " + question->SoruTxt : question->SoruTxt;
    a->text = reviewAnswerLine(*question, answered[i], sistem);
    // A time-out is coloured as wrong: kNoAnswer is -1 and equals no position from 0 to 3.
    a->color = answered[i].chosen == answered[i].right ? kRightColour : kWrongColour;
  }
}

}  // namespace modes
