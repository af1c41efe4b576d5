// The duel's answer layouts, the opponent's picks on them, the choice markers and the
// opponent's wrong-answer budget and pattern, as plain functions.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "duel/answer_lists.h"
#include "duel/opponent.h"

namespace {

using duel::layoutList;
using duel::listPosition;
using duel::markersShown;
using duel::opponentPick;

// The questions (1-based) at which a 0 flag still hits the right answer, because the wrong
// list agrees with the layout there.
TEST(AnswerLists, AWrongPickHitsTheRightAnswerWhereTheWrongListAgreesWithTheLayout) {
  struct Case {
    int list;
    std::vector<int> hits;
  };
  // Layout 3 is hit at all twenty questions because the wrong list is itself list 3, which the
  // next test pins. Changing an entry of a list can move these numbers and the scores the board
  // tests expect.
  const Case cases[] = {
      {0, {4, 8, 14, 19}},
      {1, {1, 3, 4, 6, 7, 10, 11, 13, 14, 16, 17, 18, 19, 20}},
      {2, {4, 8, 10, 14, 18, 19}},
      {3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
  };
  for (const Case& c : cases) {
    const std::string& list = layoutList(c.list);
    std::vector<int> hits;
    for (int k = 0; k < duel::kDuelQuestions; ++k) {
      const auto right = listPosition(list, k);
      // An entry that cannot be read ends the test here, so the comparisons below run only against
      // a real position.
      ASSERT_TRUE(right) << "list " << c.list << " entry " << k;
      EXPECT_EQ(opponentPick(list, 1, k), right) << "a 1 flag always answers right";
      if (opponentPick(list, 0, k) == right) hits.push_back(k + 1);
    }
    EXPECT_EQ(hits, c.hits) << "list " << c.list;
  }
}

TEST(AnswerLists, EntriesAreReadByPositionAndOnlyPositionsZeroToThreeCount) {
  struct Case {
    const char* list;
    int k;
    std::optional<int32_t> entry;
  };
  // A bad entry gives no position, not a default one: in "1,4,2" entry 1 is 4, beyond the last
  // choice, and in "1, 3" the space before the digit is enough to reject it.
  const Case cases[] = {
      {"1,3,2", 0, 1},
      {"1,3,2", 2, 2},
      {"1,3,2", 3, std::nullopt},
      {"1,3,2", -1, std::nullopt},
      {"1,4,2", 1, std::nullopt},
      {"1,,2", 1, std::nullopt},
      {"", 0, std::nullopt},
      {"1, 3", 1, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(listPosition(c.list, c.k), c.entry) << c.list << " @" << c.k;
  EXPECT_EQ(layoutList(7), layoutList(0)) << "a list number outside 0-3 reads list 0";
  EXPECT_EQ(duel::opponentWrongList(), layoutList(3));
}

TEST(AnswerLists, TheRevealShowsTheOpponentsThePlayersAndTheSharedMarker) {
  struct Case {
    int32_t rakip;
    std::optional<int32_t> oyuncu;
    std::vector<int> markers;
  };
  // A choice p takes marker 3p for the opponent and 3p + 1 for the player, so 0 against 3 gives 0
  // and 3 * 3 + 1 = 10. Marker 3p + 2 joins only when both chose p.
  const Case cases[] = {
      {2, std::nullopt, {6}},  // the player did not answer
      {0, 3, {0, 10}},         // different choices
      {1, 1, {3, 4, 5}},       // the same choice: 3p, 3p + 1 and 3p + 2
      {3, 3, {9, 10, 11}},
  };
  for (const Case& c : cases) EXPECT_EQ(markersShown(c.rakip, c.oyuncu), c.markers) << c.rakip;
  EXPECT_EQ(duel::positionLetter(0), "A");
  EXPECT_EQ(duel::positionLetter(3), "D");
  EXPECT_EQ(duel::positionLetter(4), "?");
}

TEST(OpponentBudget, TheTableGivesTheBudgetOfEachDraw) {
  // The index is the draw. Draws 0 and 10 both leave the opponent no wrong answers, and the steps
  // between are uneven, so the whole table is spelled out.
  const int32_t expected[] = {0, 14, 13, 11, 10, 8, 7, 5, 3, 1, 0};
  for (int32_t b = 0; b <= 10; ++b) EXPECT_EQ(duel::yanlisButcesi(b), expected[b]) << "draw " << b;
}

TEST(OpponentPattern, CoinsAreDrawnOnlyWhileBudgetRemains) {
  struct Case {
    int32_t yanlis;
    std::vector<int32_t> coins;  // repeated when shorter than the coins drawn
    std::vector<int32_t> pattern;
    int coinsDrawn;
  };
  // A 0 coin becomes a wrong flag and uses up one of the budget; a 1 coin becomes a right flag and
  // costs nothing. With budget 3 and coins 1, 0, 1, 0, 1, 0 the third wrong flag falls on the
  // sixth coin, and the other fourteen flags are 1 without a draw.
  const Case cases[] = {
      {14, {0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1}, 14},
      {1, {0}, {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 1},
      {1, {1}, std::vector<int32_t>(20, 1), 20},
      {3, {1, 0}, {1, 0, 1, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 6},
      {0, {0}, std::vector<int32_t>(20, 1), 0},
  };
  for (const Case& c : cases) {
    int drawn = 0;
    // The callback counts its own calls, so a coin drawn after the budget is spent shows up in the
    // count even when the pattern is right.
    const auto pattern = duel::rakipCevapDeseni(c.yanlis, [&] { return c.coins[drawn++ % c.coins.size()]; });
    EXPECT_EQ(pattern, c.pattern) << "budget " << c.yanlis;
    EXPECT_EQ(drawn, c.coinsDrawn) << "budget " << c.yanlis;
  }
}

}  // namespace
