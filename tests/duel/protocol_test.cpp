// The duel protocol's text formats on their own: splitting, the question packet, the
// player-list entries, room rows and their numbers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "duel/protocol.h"

namespace {

using duel::parseDecimalInt32;
using duel::parseRoomRow;
using duel::playerListEntries;
using duel::splitAnswer;
using Pieces = std::vector<std::string>;

// A text with n separators gives n + 1 pieces, so the result is never empty: "a;b;" has two
// separators and three pieces, the last one empty. Blanks don't separate.
TEST(SplitAnswer, EverySeparatorMakesAPieceSoEmptyPiecesAreKept) {
  EXPECT_EQ(splitAnswer(""), Pieces{""});
  EXPECT_EQ(splitAnswer(";"), (Pieces{"", ""}));
  EXPECT_EQ(splitAnswer("a;b;"), (Pieces{"a", "b", ""}));
  EXPECT_EQ(splitAnswer("a;;b"), (Pieces{"a", "", "b"}));
  EXPECT_EQ(splitAnswer("a b"), Pieces{"a b"});
}

TEST(QuestionPacket, TwentyNumbersThenTheAnswerSeedThenOne) {
  const std::vector<int32_t> ids = {12, 7, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18, 19, 201};
  EXPECT_EQ(duel::questionPacket(ids, 2), "12-7-1-2-3-4-5-6-8-9-10-11-13-14-15-16-17-18-19-201-2-1");
  // Without numbers only the two closing fields remain; the builder adds nothing of its own.
  EXPECT_EQ(duel::questionPacket({}, 0), "0-1");
}

// The whole text must be the number: a sign other than one leading minus, a blank at either end or
// a digit outside ASCII refuses it. Leading zeros are allowed and don't mean octal, so "007" is 7.
TEST(ParseDecimalInt32, AcceptsOnlyPlainDecimalsInRange) {
  struct Case {
    const char* text;
    std::optional<int32_t> value;
  };
  // An empty optional, written {}, stands for a refused text. The smallest value is written as a
  // subtraction because 2147483648 doesn't fit a 32-bit int, so the plain literal would have a
  // wider type.
  const Case cases[] = {
      {"0", 0},
      {"42", 42},
      {"-7", -7},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", {}},
      {"-2147483649", {}},
      {"99999999999999999999", {}},
      {"", {}},
      {"-", {}},
      {"+1", {}},
      {" 1", {}},
      {"1 ", {}},
      {"1.5", {}},
      {"0x10", {}},
      {"1e3", {}},
      {"--1", {}},
      {"١", {}},
  };
  for (const Case& c : cases) {
    // The quotes make blanks and an empty text visible in a failure message.
    EXPECT_EQ(parseDecimalInt32(c.text), c.value) << '"' << c.text << '"';
  }
}

// Names and IDs of the entries, in order.
std::vector<std::pair<std::string, int32_t>> namesAndIds(const std::vector<duel::Karekterler>& entries) {
  std::vector<std::pair<std::string, int32_t>> out;
  for (const auto& e : entries) out.emplace_back(e.OdaAdi, e.ID);
  return out;
}

// The ID is the piece's index in the answer, with repeats counted, not the entry's index in the
// result: in a, b, a, b, c the third entry "c" gets 4. Names already in the seen list give no
// entry but still use up their index.
TEST(PlayerListEntries, EachNameOnceInAnswerOrderWithItsPlaceAsId) {
  struct Case {
    const char* what;
    Pieces pieces;
    Pieces seenBefore;
    std::vector<std::pair<std::string, int32_t>> entries;
    Pieces seenAfter;
  };
  const std::vector<Case> cases = {
      {"empty answer", {""}, {}, {}, {}},
      {"the text after the last ; is skipped", {"a", "b"}, {}, {{"a", 0}}, {"a"}},
      {"repeats in one answer", {"a", "b", "a", "b", "c", ""}, {}, {{"a", 0}, {"b", 1}, {"c", 4}}, {"a", "b", "c"}},
      {"names of an earlier answer", {"c", "a", "d", ""}, {"a", "b"}, {{"c", 0}, {"d", 2}}, {"a", "b", "c", "d"}},
      {"an empty name counts once", {"", "", "x", ""}, {}, {{"", 0}, {"x", 2}}, {"", "x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The call appends the new names to this list, so each case works on its own copy.
    Pieces seen = c.seenBefore;
    EXPECT_EQ(namesAndIds(playerListEntries(c.pieces, seen)), c.entries);
    EXPECT_EQ(seen, c.seenAfter);
  }
}

TEST(PlayerListEntries, AnAnswerOfAnySizeGivesAtMostTheCapOfEntries) {
  // A huge answer: each of 5000 names twice over, then a final piece.
  Pieces pieces;
  // The second round brings only repeats, so the expected entries are simply the first names of
  // round one, up to the cap.
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 5000; ++i) pieces.push_back("P" + std::to_string(i));
  pieces.emplace_back();
  Pieces seen;
  const auto entries = playerListEntries(pieces, seen);
  ASSERT_EQ(entries.size(), duel::kMaxPlayerListEntries);
  EXPECT_EQ(entries.front().OdaAdi, "P0");
  EXPECT_EQ(entries.back().OdaAdi, "P" + std::to_string(duel::kMaxPlayerListEntries - 1));
  // A name cut off by the cap isn't remembered either: the seen list grows only by names that gave
  // an entry.
  EXPECT_EQ(seen.size(), duel::kMaxPlayerListEntries);

  // The names remembered are bounded too: once full, no new name is taken.
  Pieces full;
  // Filled to one short of the limit, so "new" takes the last place and "newer" finds none.
  for (size_t i = 0; i + 1 < duel::kMaxSeenNames; ++i) full.push_back("S" + std::to_string(i));
  const auto last = playerListEntries({"new", "newer", ""}, full);
  EXPECT_EQ(namesAndIds(last), (std::vector<std::pair<std::string, int32_t>>{{"new", 0}}));
  EXPECT_EQ(full.size(), duel::kMaxSeenNames);
}

TEST(ParseRoomRow, TenPiecesInTheirOrderAndTextTakenAsItStands) {
  // The leading blank and the "%41" must come through untouched: text pieces are neither trimmed
  // nor decoded.
  const auto row = parseRoomRow(" User 12;%41b;-1;2;User55;3)1;17;1-2-3;-5;42");
  ASSERT_TRUE(row.has_value());
  EXPECT_EQ(row->OdaAdi, " User 12");
  EXPECT_EQ(row->KarakterAdi, "%41b");
  EXPECT_EQ(row->OnlineDurumu, -1);
  EXPECT_EQ(row->MactaDurum, 2);
  EXPECT_EQ(row->RakipAd, "User55");
  EXPECT_EQ(row->Cevap, "3)1");
  EXPECT_EQ(row->ToplamDogru, 17);
  EXPECT_EQ(row->RasgeleSoruPaket, "1-2-3");
  EXPECT_EQ(row->Startzaman, -5);
  EXPECT_EQ(row->ID, 42);
}

TEST(ParseRoomRow, PiecesAfterTheTenthAreIgnoredFewerThanTenRefused) {
  // The closing separator makes an eleventh, empty piece, which is ignored just like the surplus
  // text in the next row.
  EXPECT_EQ(parseRoomRow("a;b;1;0;;1)0;0;p;0;42;").value().ID, 42);
  EXPECT_EQ(parseRoomRow("a;b;1;0;;1)0;0;p;0;42;x;not a number").value().ID, 42);
  EXPECT_FALSE(parseRoomRow("a;b;1;0;;1)0;0;p;0"));
  EXPECT_FALSE(parseRoomRow(""));
  EXPECT_FALSE(parseRoomRow(";;;;;;;;"));
  // Nine separators: the tenth piece is empty, and an empty ID is not a number.
  EXPECT_FALSE(parseRoomRow("a;b;1;0;;1)0;0;p;0;"));
}

TEST(ParseRoomRow, ABadNumberInAnyOfTheFiveNumberPiecesRefusesTheRow) {
  // Counted from 0, these are OnlineDurumu, MactaDurum, ToplamDogru, Startzaman and ID.
  for (const std::size_t position : {2u, 3u, 6u, 8u, 9u}) {
    // 4294967296 is 2 to the power 32: cut down to 32 bits it would pass as 0, so it shows that
    // the range is checked.
    for (const char* bad : {"", "x", "1.0", "+1", "4294967296"}) {
      // Built anew for every bad value, so exactly one piece is wrong and the refusal can only
      // come from that one.
      std::vector<std::string> pieces = {"a", "b", "1", "0", "", "1)0", "0", "p", "0", "42"};
      pieces[position] = bad;
      std::string text;
      // Separators go only between pieces, so an empty tenth piece still leaves nine of them, and
      // the row is refused for its number, not for its length.
      for (std::size_t i = 0; i < pieces.size(); ++i) text += (i ? ";" : "") + pieces[i];
      EXPECT_FALSE(parseRoomRow(text)) << text;
    }
  }
}

}  // namespace
