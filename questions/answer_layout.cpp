// The answer arrangement (see answer_layout.h).
#include "questions/answer_layout.h"

namespace questions {

namespace {

using enum AnswerField;

// Row p: the fields on A, B, C, D when the right answer is at p.
constexpr std::array<std::array<AnswerField, kAnswerCount>, kAnswerCount> kArrangements{{
    {Dogru, YanlisA, YanlisB, YanlisC},
    {YanlisB, Dogru, YanlisC, YanlisA},
    {YanlisB, YanlisA, Dogru, YanlisC},
    {YanlisC, YanlisA, YanlisB, Dogru},
}};

constexpr const char* kPrefixes[kAnswerCount] = {"A) ", "B) ", "C) ", "D) "};

// Returns a reference into soru, which is valid only as long as soru is.
const std::string& fieldOf(const Sorular& soru, AnswerField a) {
  switch (a) {
    case Dogru:
      return soru.DogruCevap;
    case YanlisA:
      return soru.YanlisCevapA;
    case YanlisB:
      return soru.YanlisCevapB;
    case YanlisC:
      return soru.YanlisCevapC;
  }
  // Reached only by a value that is none of the four enumerators; it gives every path a return.
  return soru.DogruCevap;
}

}  // namespace

std::array<AnswerField, kAnswerCount> answerArrangement(int32_t dogruKonum) {
  // The position is brought into range before the cast, so the row index is 0 to 3; both -1 and 4
  // give row 0.
  if (dogruKonum < 0 || dogruKonum >= kAnswerCount) dogruKonum = 0;
  return kArrangements[static_cast<size_t>(dogruKonum)];
}

std::array<std::string, kAnswerCount> answerTexts(const Sorular& soru, int32_t dogruKonum) {
  const auto dizilim = answerArrangement(dogruKonum);
  std::array<std::string, kAnswerCount> out;
  // With dogruKonum 2, button C gets "C) " plus DogruCevap, and button A gets "A) " plus
  // YanlisCevapB.
  for (size_t i = 0; i < out.size(); ++i) out[i] = kPrefixes[i] + fieldOf(soru, dizilim[i]);
  return out;
}

}  // namespace questions
