// The duel protocol's text formats on their own: splitting, the question packet, room rows
// and their numbers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "duel/protocol.h"

namespace {

using duel::parseDecimalInt32;
using duel::parseRoomRow;
using duel::splitAnswer;
using Pieces = std::vector<std::string>;

TEST(SplitAnswer, EverySeparatorMakesAPieceSoEmptyPiecesAreKept) {
  EXPECT_EQ(splitAnswer(""), Pieces{""});
  EXPECT_EQ(splitAnswer(";"), (Pieces{"", ""}));
  EXPECT_EQ(splitAnswer("a;b;"), (Pieces{"a", "b", ""}));
  EXPECT_EQ(splitAnswer("a;;b"), (Pieces{"a", "", "b"}));
  EXPECT_EQ(splitAnswer("a b"), Pieces{"a b"});
}

TEST(QuestionPacket, TwentyNumbersThenTheAnswerSeedThenOne) {
  const std::vector<int32_t> ids = {12, 7, 1, 2, 3, 4, 5, 6, 8, 9,
                                    10, 11, 13, 14, 15, 16, 17, 18, 19, 201};
  EXPECT_EQ(duel::questionPacket(ids, 2), "12-7-1-2-3-4-5-6-8-9-10-11-13-14-15-16-17-18-19-201-2-1");
  // Without numbers only the two closing fields remain; the builder adds nothing of its own.
  EXPECT_EQ(duel::questionPacket({}, 0), "0-1");
}

TEST(ParseDecimalInt32, AcceptsOnlyPlainDecimalsInRange) {
  struct Case {
    const char* text;
    std::optional<int32_t> value;
  };
  const Case cases[] = {
      {"0", 0},           {"42", 42},        {"-7", -7},
      {"007", 7},         {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", {}}, {"-2147483649", {}}, {"99999999999999999999", {}},
      {"", {}},           {"-", {}},         {"+1", {}},  {" 1", {}}, {"1 ", {}},
      {"1.5", {}},        {"0x10", {}},      {"1e3", {}}, {"--1", {}}, {"١", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseDecimalInt32(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(ParseRoomRow, TenPiecesInTheirOrderAndTextTakenAsItStands) {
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
  EXPECT_EQ(parseRoomRow("a;b;1;0;;1)0;0;p;0;42;").value().ID, 42);
  EXPECT_EQ(parseRoomRow("a;b;1;0;;1)0;0;p;0;42;x;not a number").value().ID, 42);
  EXPECT_FALSE(parseRoomRow("a;b;1;0;;1)0;0;p;0"));
  EXPECT_FALSE(parseRoomRow(""));
  EXPECT_FALSE(parseRoomRow(";;;;;;;;"));
  // Nine separators: the tenth piece is empty, and an empty ID is not a number.
  EXPECT_FALSE(parseRoomRow("a;b;1;0;;1)0;0;p;0;"));
}

TEST(ParseRoomRow, ABadNumberInAnyOfTheFiveNumberPiecesRefusesTheRow) {
  for (const std::size_t position : {2u, 3u, 6u, 8u, 9u}) {
    for (const char* bad : {"", "x", "1.0", "+1", "4294967296"}) {
      std::vector<std::string> pieces = {"a", "b", "1", "0", "", "1)0", "0", "p", "0", "42"};
      pieces[position] = bad;
      std::string text;
      for (std::size_t i = 0; i < pieces.size(); ++i) text += (i ? ";" : "") + pieces[i];
      EXPECT_FALSE(parseRoomRow(text)) << text;
    }
  }
}

}  // namespace
