// The answer arrangement: the table of fields per position of the right answer, the prefixes,
// and a position outside 0-3.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "questions/answer_layout.h"

namespace {

using questions::answerTexts;
using questions::Sorular;

// Pins where one question's four answer fields land on options A to D from three sides: complete
// texts for positions 0 to 3, rules every valid arrangement must meet, and positions out of range.
// The four answers differ, so a swapped field changes a text.
const Sorular kSoru(7, "Which?", "right", "wa", "wb", "wc");

TEST(AnswerLayout, EachPositionPutsTheFieldsWhereTheTableSays) {
  struct Case {
    int32_t p;
    std::array<std::string, 4> texts;
  };
  const Case cases[] = {
      {0, {"A) right", "B) wa", "C) wb", "D) wc"}},
      {1, {"A) wb", "B) right", "C) wc", "D) wa"}},
      {2, {"A) wb", "B) wa", "C) right", "D) wc"}},
      {3, {"A) wc", "B) wa", "C) wb", "D) right"}},
  };
  for (const auto& c : cases) EXPECT_EQ(answerTexts(kSoru, c.p), c.texts) << "p = " << c.p;
}

TEST(AnswerLayout, EveryPositionShowsEachFieldOnceAndTheRightOneAtP) {
  for (int32_t p = 0; p < 4; ++p) {
    auto d = questions::answerArrangement(p);
    EXPECT_EQ(d[static_cast<size_t>(p)], questions::AnswerField::Dogru);
    std::array<int, 4> seen{};
    // Field values serve as indices here, so they must stay within 0 to 3; four ones mean no field
    // is missing or doubled.
    for (auto a : d) ++seen[static_cast<size_t>(a)];
    EXPECT_EQ(seen, (std::array<int, 4>{1, 1, 1, 1})) << "p = " << p;
  }
}

TEST(AnswerLayout, APositionOutsideTheRangeIsLaidOutAsA) {
  EXPECT_EQ(answerTexts(kSoru, 4), answerTexts(kSoru, 0));
  EXPECT_EQ(answerTexts(kSoru, -1), answerTexts(kSoru, 0));
}

}  // namespace
