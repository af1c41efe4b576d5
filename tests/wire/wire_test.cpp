// The wire format: URL and form encoding, hex both ways and in both cases, UTF-8 at the edges
// of what is well-formed, and the signed messages byte for byte.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "wire/hex.h"
#include "wire/messages.h"
#include "wire/url_encoding.h"
#include "wire/utf8.h"

namespace {

// Pins down the encodings that both ends of the wire must agree on: percent escapes and forms,
// hex, UTF-8 and the text of signed messages. Most tests run a table of inputs against exact
// results, where nullopt stands for refused input, and take care to tell that apart from an empty
// result.
TEST(UrlEncode, KeepsUnreservedAndEscapesEverythingElse) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"", ""},        {"AZaz09-._~", "AZaz09-._~"},         {"a b", "a%20b"}, {"+&=?/#%", "%2B%26%3D%3F%2F%23%25"},
      {"ü", "%C3%BC"}, {std::string("\0\xff", 2), "%00%FF"},
  };
  for (const auto& c : cases) EXPECT_EQ(wire::urlEncode(c.in), c.out) << c.in;
  EXPECT_EQ(wire::encodeForm({}), "");
  // Fields keep the order given and a repeated key stays, so nothing is sorted or merged.
  EXPECT_EQ(wire::encodeForm({{"b", "2"}, {"a", "1"}, {"b", "3"}}), "b=2&a=1&b=3");
  // An empty key with an empty value still leaves its equals sign.
  EXPECT_EQ(wire::encodeForm({{"a b", "c&d"}, {"", ""}}), "a%20b=c%26d&=");
}

TEST(Hex, WritesLowercaseAndReadsBackEveryByte) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::string hex = wire::toHex(all);
  // The test stops here on a wrong size, because substr(506) below throws on a string shorter than
  // that.
  ASSERT_EQ(hex.size(), 512u);
  EXPECT_EQ(hex.substr(0, 6), "000102");
  EXPECT_EQ(hex.substr(506), "fdfeff");
  EXPECT_EQ(wire::fromHex(hex), all);
  EXPECT_EQ(wire::toHex(""), "");
  // Empty text is zero whole bytes: it gives an empty string, not a refusal.
  EXPECT_EQ(wire::fromHex(""), std::string());
}

TEST(Hex, RefusesWhatIsNotWholeBytesOfHexDigits) {
  struct Case {
    const char* what;
    std::string text;
    wire::HexCase accepted;
    std::optional<std::string> bytes;
  };
  using enum wire::HexCase;
  // The cases with a bad character have four characters, so an odd length cannot be what refuses
  // them. The strings that hold a NUL are given their length, since a plain literal would end at
  // the NUL.
  const Case cases[] = {
      {"uppercase read as either case", "00FF7a", Either, std::string("\x00\xff\x7a", 3)},
      {"uppercase where only lowercase goes", "00FF7a", LowerOnly, std::nullopt},
      {"lowercase where only lowercase goes", "00ff7a", LowerOnly, std::string("\x00\xff\x7a", 3)},
      {"an odd number of digits", "00f", Either, std::nullopt},
      {"a letter past f", "00fg", Either, std::nullopt},
      {"a blank inside", "00 f", Either, std::nullopt},
      {"a sign", "-0ff", Either, std::nullopt},
      {"a NUL inside", std::string("00\0f", 4), Either, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(wire::fromHex(c.text, c.accepted), c.bytes) << c.what;
}

TEST(Utf8, AcceptsExactlyTheWellFormedSequences) {
  struct Case {
    const char* what;
    std::string text;
    std::optional<size_t> codePoints;
  };
  // Valid and refused neighbours stand on both sides of the limits: ED 9F BF is U+D7FF and ED A0
  // 80 would be U+D800, the first surrogate; F4 8F BF BF is U+10FFFF and F4 90 80 80 would be one
  // more. C0 AF is a slash spread over two bytes. The "a" has a literal of its own because a hex
  // escape would take it as another digit.
  const Case cases[] = {
      {"empty", "", 0},
      {"ASCII and a NUL", std::string("a\0b", 3), 3},
      {"two, three and four bytes",
       "\xC3\xBC"
       "a"
       "\xE2\x82\xAC"
       "\xF0\x9F\x98\x80",
       4},
      {"the last code point", "\xF4\x8F\xBF\xBF", 1},
      {"the last before the surrogates", "\xED\x9F\xBF", 1},
      {"a lone continuation byte", "\x80", std::nullopt},
      {"a cut sequence", "\xC3", std::nullopt},
      {"a cut four-byte sequence", "\xF0\x9F\x98", std::nullopt},
      {"overlong two bytes", "\xC0\xAF", std::nullopt},
      {"overlong three bytes", "\xE0\x80\xAF", std::nullopt},
      {"overlong four bytes", "\xF0\x80\x80\xAF", std::nullopt},
      {"a surrogate", "\xED\xA0\x80", std::nullopt},
      {"above U+10FFFF", "\xF4\x90\x80\x80", std::nullopt},
      {"a lead byte F5", "\xF5\x80\x80\x80", std::nullopt},
      {"a continuation that is not one", "\xE2\x28\xA1", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(wire::countUtf8CodePoints(c.text), c.codePoints) << c.what;
    // Validity and counting must agree: a text is valid exactly when it has a count, even a count
    // of 0.
    EXPECT_EQ(wire::isValidUtf8(c.text), c.codePoints.has_value()) << c.what;
  }
}

TEST(Utf8, DecodingMovesPastOneCodePointOrStaysPut) {
  // A whole three-byte character followed by a lead byte whose second byte is absent.
  const std::string text =
      "\xE2\x82\xAC"
      "\xC3";
  size_t pos = 0;
  EXPECT_EQ(wire::decodeUtf8(text, pos), U'\u20AC');
  EXPECT_EQ(pos, 3u);
  // A refused sequence leaves the position at 3, so a caller that loops must stop or step on by
  // itself.
  EXPECT_EQ(wire::decodeUtf8(text, pos), std::nullopt);
  EXPECT_EQ(pos, 3u);
}

TEST(SignedMessages, AreTheFieldsOnLinesAfterTheirKind) {
  // The fields are joined by line feeds, with none after the last. The first line differs from
  // kind to kind, so equal fields under two kinds still give different messages.
  EXPECT_EQ(wire::signinMessage("alice", "ab12"), "quillmere-signin\nalice\nab12");
  EXPECT_EQ(wire::scoreMessage("Board1", "alice", "120", "7"), "quillmere-score\nBoard1\nalice\n120\n7");
  EXPECT_EQ(wire::duelRecordMessage("alice", "1.2.140.12AB35", "8"), "quillmere-duel\nalice\n1.2.140.12AB35\n8");
  EXPECT_EQ(wire::duelResultMessage("bob", "41", "14", "12", "9"), "quillmere-duel-result\nbob\n41\n14\n12\n9");
}

}  // namespace
