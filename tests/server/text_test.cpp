// The checks on outside text, case by case: names, numbers, the question packet, hex,
// and the form parser that feeds them.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "form.h"
#include "text.h"

namespace quillmere::server {
namespace {

// Runs literal inputs through the text checks and the form parser and compares each verdict or
// decoded value with a hand-written expectation. The table loops use EXPECT, so a failing row is
// reported and the later rows still run. The tests share no state; in the form tests the fields
// from parse_form are what pick_fields reads, so parsing has to come first. In the rows of
// TextCase, min and max count characters, not bytes, and text is a std::string so that a NUL
// inside it survives.
struct TextCase {
  const char* label;
  std::string text;
  std::size_t min;
  std::size_t max;
  bool clean;
};

TEST(CleanText, AcceptsOnlyShortValidUtf8WithoutSeparatorsOrControls) {
  const TextCase cases[] = {
      {"plain", "User12", 1, 32, true},
      {"empty where allowed", "", 0, 32, true},
      {"empty where not", "", 1, 32, false},
      {"exactly 32", std::string(32, 'a'), 1, 32, true},
      {"33", std::string(33, 'a'), 1, 32, false},
      {"32 two-byte letters",
       [] {
         std::string s;
         // Each turn adds one letter of two bytes, so the result is 64 bytes but 32 characters;
         // the row passes only if the maximum counts characters.
         for (int i = 0; i < 32; ++i) s += "\xC3\xBC";
         return s;
       }(),
       1, 32, true},
      {"33 two-byte letters",
       [] {
         std::string s;
         // 33 characters in 66 bytes, one past the maximum by the character count as well.
         for (int i = 0; i < 33; ++i) s += "\xC3\xBC";
         return s;
       }(),
       1, 32, false},
      {"four-byte emoji", "\xF0\x9F\x98\x80", 1, 32, true},
      {"quotes and SQL", "' OR '1'='1 --", 1, 32, true},
      {"semicolon", "a;b", 1, 32, false},
      {"NUL", std::string("a\0b", 3), 1, 32, false},
      {"tab", "a\tb", 1, 32, false},
      {"newline", "a\nb", 1, 32, false},
      {"DEL", "a\x7F", 1, 32, false},
      {"C1 next-line U+0085", "a\xC2\x85", 1, 32, false},
      {"C1 end U+009F", "a\xC2\x9F", 1, 32, false},
      {"just above C1 U+00A0", "a\xC2\xA0", 1, 32, true},
      {"lone continuation", "a\x80", 1, 32, false},
      {"0xFF", "a\xFF", 1, 32, false},
      {"overlong slash", "\xC0\xAF", 1, 32, false},
      {"overlong three-byte", "\xE0\x80\xAF", 1, 32, false},
      {"surrogate", "\xED\xA0\x80", 1, 32, false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", 1, 32, false},
      {"truncated", "\xE2\x82", 1, 32, false},
      {"largest code point", "\xF4\x8F\xBF\xBF", 1, 32, true},
  };
  for (const TextCase& c : cases) {
    // The label identifies the failing row, because the text itself may hold control bytes or
    // broken UTF-8.
    EXPECT_EQ(is_clean_text(c.text, c.min, c.max), c.clean) << c.label;
  }
}

// Each limit is paired with its neighbour: 2147483647 gives a value, 2147483648 gives nothing, so
// a number out of range is neither wrapped nor clamped. The whole text has to be the number: "1.0"
// and "1 " are refused rather than read as 1.
TEST(Decimal, IsPlainDigitsWithinRange) {
  constexpr auto i32min = std::numeric_limits<std::int32_t>::min();
  constexpr auto i32max = std::numeric_limits<std::int32_t>::max();
  constexpr auto i64max = std::numeric_limits<std::int64_t>::max();
  struct Case {
    const char* text;
    Sign sign;
    std::int64_t min;
    std::int64_t max;
    // Empty means refused. That keeps a refusal apart from the valid value 0 in the first row.
    std::optional<std::int64_t> value;
  };
  const Case cases[] = {
      {"0", Sign::unsigned_only, 0, i32max, 0},
      {"2147483647", Sign::minus_allowed, i32min, i32max, i32max},
      {"2147483648", Sign::minus_allowed, i32min, i32max, std::nullopt},
      {"-2147483648", Sign::minus_allowed, i32min, i32max, i32min},
      {"-2147483649", Sign::minus_allowed, i32min, i32max, std::nullopt},
      {"-1", Sign::unsigned_only, 0, i32max, std::nullopt},
      {"-", Sign::minus_allowed, i32min, i32max, std::nullopt},
      {"", Sign::unsigned_only, 0, i32max, std::nullopt},
      {"+1", Sign::minus_allowed, i32min, i32max, std::nullopt},
      {" 1", Sign::unsigned_only, 0, i32max, std::nullopt},
      {"1 ", Sign::unsigned_only, 0, i32max, std::nullopt},
      {"1.0", Sign::unsigned_only, 0, i32max, std::nullopt},
      {"1e3", Sign::unsigned_only, 0, i32max, std::nullopt},
      {"0x10", Sign::unsigned_only, 0, i32max, std::nullopt},
      {"--1", Sign::minus_allowed, i32min, i32max, std::nullopt},
      {"9223372036854775807", Sign::unsigned_only, 0, i64max, i64max},
      {"9223372036854775808", Sign::unsigned_only, 0, i64max, std::nullopt},
      {"99999999999999999999999", Sign::unsigned_only, 0, i64max, std::nullopt},
      {"\xD9\xA1", Sign::unsigned_only, 0, i64max, std::nullopt},  // an Arabic-Indic digit
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_decimal(c.text, c.sign, c.min, c.max), c.value) << '"' << c.text << '"';
  }
  // The largest unsigned 64-bit number does not fit the signed result of parse_decimal, so the
  // unsigned parser is checked separately at its last value and one past it.
  EXPECT_EQ(parse_unsigned_decimal("18446744073709551615"), std::numeric_limits<std::uint64_t>::max());
  EXPECT_FALSE(parse_unsigned_decimal("18446744073709551616"));
}

TEST(QuestionPacket, IsTwentyQuestionsSeedAndOne) {
  // Nineteen small numbers and 250, the highest question accepted. With a seed from 0 to 3 and a
  // closing 1 this makes 22 fields; most cases below change one part of that.
  const std::string twenty = "1-2-3-4-5-6-7-8-9-10-11-12-13-14-15-16-17-18-19-250";
  EXPECT_TRUE(is_question_packet(twenty + "-0-1"));
  EXPECT_TRUE(is_question_packet(twenty + "-3-1"));
  EXPECT_FALSE(is_question_packet(twenty + "-4-1")) << "seed above 3";
  EXPECT_FALSE(is_question_packet(twenty + "-2-2")) << "last field not 1";
  EXPECT_FALSE(is_question_packet(twenty + "-2")) << "21 fields";
  EXPECT_FALSE(is_question_packet(twenty + "-2-1-1")) << "23 fields";
  // The trailing dash opens a 23rd, empty field.
  EXPECT_FALSE(is_question_packet(twenty + "-2-1-")) << "trailing dash";
  // substr(2) cuts off the leading "1-", so only the first question changes and the count stays at
  // 22.
  EXPECT_FALSE(is_question_packet("0-" + twenty.substr(2) + "-2-1")) << "question 0";
  EXPECT_FALSE(is_question_packet("251-" + twenty.substr(2) + "-2-1")) << "question 251";
  // The second question is empty but there are still 22 fields, so counting dashes would not catch
  // this one.
  EXPECT_FALSE(is_question_packet("1--3-4-5-6-7-8-9-10-11-12-13-14-15-16-17-18-19-20-2-1"));
  EXPECT_FALSE(is_question_packet("-" + twenty + "-2-1")) << "leading dash";
  EXPECT_FALSE(is_question_packet("")) << "empty";
  EXPECT_FALSE(is_question_packet(" 1-2-3-4-5-6-7-8-9-10-11-12-13-14-15-16-17-18-19-20-2-1"));
}

TEST(Hex, DecodesOnlyLowercaseOfTheExactLength) {
  // The length 3 counts decoded bytes, which takes six digits. The expected string is also given
  // its length, since its first byte is NUL and a plain literal would end there.
  EXPECT_EQ(decode_lowercase_hex("00ff7a", 3), std::string("\x00\xff\x7a", 3));
  EXPECT_FALSE(decode_lowercase_hex("00FF7A", 3)) << "uppercase";
  EXPECT_FALSE(decode_lowercase_hex("00ff7", 3)) << "short";
  EXPECT_FALSE(decode_lowercase_hex("00ff7a00", 3)) << "long";
  EXPECT_FALSE(decode_lowercase_hex("00fg7a", 3)) << "not hex";
}

TEST(BoardName, IsOneToThirtyTwoLettersOrDigits) {
  EXPECT_TRUE(is_board_name("classic"));
  EXPECT_TRUE(is_board_name(std::string(32, 'Z')));
  EXPECT_FALSE(is_board_name(std::string(33, 'Z')));
  EXPECT_FALSE(is_board_name(""));
  EXPECT_FALSE(is_board_name("best_of"));
  // Only ASCII letters count: ü is refused although it is a letter.
  EXPECT_FALSE(is_board_name("b\xC3\xBC"));
}

TEST(Form, KeepsOrderAndDecodesEscapes) {
  std::string error;
  const auto form = parse_form("b=2&a=x+y%3B%C3%BC&&c&a=again", error);
  ASSERT_TRUE(form) << error;
  // The empty piece between the two ampersands makes no field, "c" without an equals sign becomes
  // a field with an empty value, and the second "a" is kept beside the first: b, a, c, a.
  ASSERT_EQ(form->size(), 4u);
  EXPECT_EQ((*form)[0].name, "b");
  EXPECT_EQ((*form)[1].value, "x y;\xC3\xBC");
  EXPECT_EQ((*form)[2].name, "c");
  EXPECT_EQ((*form)[2].value, "");
  EXPECT_EQ((*form)[3].value, "again");
  // An escape needs two hex digits after the percent sign; a broken one refuses the whole form
  // instead of being kept as plain text.
  EXPECT_FALSE(parse_form("a=%zz", error));
  EXPECT_FALSE(parse_form("a=%4", error));
  EXPECT_FALSE(parse_form("a=%", error));
  // An empty body is a valid form with no fields, not an error.
  EXPECT_TRUE(parse_form("", error)->empty());
}

TEST(Form, PickingRefusesMissingAndRepeatedFields) {
  std::string error;
  const auto form = parse_form("OdaAdi=x&extra=1&Skor=5", error);
  ASSERT_TRUE(form);
  const auto picked = pick_fields(*form, {"Skor", "OdaAdi"}, error);
  ASSERT_TRUE(picked) << error;
  // Values come back in the order the names were asked for, not the order of the form, and the
  // unrequested "extra" is ignored.
  EXPECT_EQ(*picked, (std::vector<std::string>{"5", "x"}));

  EXPECT_FALSE(pick_fields(*form, {"OdaAdi", "Missing"}, error));
  EXPECT_NE(error.find("Missing"), std::string::npos) << error;

  const auto repeated = parse_form("OdaAdi=x&OdaAdi=y", error);
  // Two values for one name are refused, so neither the first nor the last silently wins.
  EXPECT_FALSE(pick_fields(*repeated, {"OdaAdi"}, error));
  EXPECT_NE(error.find("repeated"), std::string::npos) << error;
}

}  // namespace
}  // namespace quillmere::server
