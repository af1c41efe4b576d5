// The strict reading of the other-games catalogue: which documents are taken, which entries
// are kept, and which addresses count as web addresses.
#include <gtest/gtest.h>

#include <string>

#include "services/catalogue.h"
#include "shell/web_address.h"

namespace {

// Feeds literal documents, entries, addresses and first bytes to the readers and compares their
// verdicts. Reading a catalogue has two steps: parseCatalogue judges the text as a whole by size,
// depth and outer type, and entryFrom then judges a single element. In both tables an empty reason
// means acceptance, and other reasons are compared word for word, so rewording a message means
// changing its row. Depth counts every open bracket: array, entry and an object in a field make 3,
// and a list inside that object makes 4 and is refused.
TEST(Catalogue, OnlyAJsonArrayWithinTheLimitIsTaken) {
  struct Case {
    const char* what;
    // The row over the limit is a bracket, 65535 spaces and a bracket, 65537 bytes in all. It is
    // otherwise a valid empty array, so only its size can refuse it.
    std::string text;
    const char* why;  // empty: taken
  } cases[] = {
      {"an array", R"([{"UygulamaID":1}])", ""},
      {"an entry with a field of its own", R"([{"UygulamaID":1,"extra":{"a":1}}])", ""},
      {"an empty array", "[]", ""},
      {"not JSON", "<html>", "the catalogue is not JSON"},
      {"an object", R"({"UygulamaID":1})", "the catalogue is not a JSON array"},
      {"cut short", R"([{"UygulamaID":1)", "the catalogue is not JSON"},
      {"one byte over the limit", "[" + std::string(services::kCatalogueMaxBytes - 1, ' ') + "]",
       "the catalogue is larger than 65536 bytes"},
      {"an entry with a field one level deeper", R"([{"UygulamaID":1,"extra":{"a":[]}}])",
       "the catalogue nests deeper than 3 levels"},
      // 32,000 levels within the size limit: refused before any of it is built, so that no
      // later copy or dump of it recurses that deep.
      {"nested 32,000 deep", std::string(32000, '[') + std::string(32000, ']'),
       "the catalogue nests deeper than 3 levels"},
      {"nested 32,000 deep inside an entry",
       R"([{"UygulamaID":1,"x":)" + std::string(32000, '[') + std::string(32000, ']') + "}]",
       "the catalogue nests deeper than 3 levels"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string why;
    auto doc = services::parseCatalogue(c.text, why);
    // One column gives both expectations: a value must be present exactly when the reason is
    // empty.
    EXPECT_EQ(doc.has_value(), std::string(c.why).empty());
    EXPECT_EQ(why, c.why);
  }
}

// The id 18446744073709551615 needs care: it fits only an unsigned 64-bit number, and turned into
// a signed one it would become -1 and pass the 32-bit range. Each bad row breaks one rule, so the
// reason expected is unambiguous.
TEST(Catalogue, AnEntryNeedsItsFiveKeysOfTheirTypesAndWebAddresses) {
  // The id is pasted in without quotes, so a row can make it a number, a fraction or, with quotes
  // of its own, a string. The two addresses are always put inside quotes.
  const auto entry = [](std::string id, std::string picture, std::string url) {
    return nlohmann::json::parse(R"({"UygulamaID":)" + id + R"(,"UygulamaAdi":"Wordweave","ResimURL":")" + picture +
                                 R"(","UygulamaURL":")" + url + R"(","PaketAdi":"org.quorvel.wordweave"})");
  };
  const std::string pic = "http://game.test/img/1.png", page = "https://store.test/details?id=x";
  struct Case {
    const char* what;
    nlohmann::json element;
    const char* why;  // empty: kept
  } cases[] = {
      {"a good entry", entry("1", pic, page), ""},
      {"an upper-case scheme", entry("7", "HTTP://game.test/1.png", page), ""},
      {"the largest id", entry("2147483647", pic, page), ""},
      {"a negative id", entry("-2147483648", pic, page), ""},
      {"an id as text", entry("\"1\"", pic, page), "\"UygulamaID\" is missing or not an integer"},
      {"a fractional id", entry("1.5", pic, page), "\"UygulamaID\" is missing or not an integer"},
      {"an id past 32 bits", entry("2147483648", pic, page), "\"UygulamaID\" is outside 32 bits"},
      {"an id past 64 bits", entry("18446744073709551615", pic, page), "\"UygulamaID\" is outside 32 bits"},
      {"a local file to open", entry("1", pic, "file:///etc/passwd"),
       "\"UygulamaURL\" is not an http or https address"},
      {"a script to open", entry("1", pic, "javascript:alert(1)"), "\"UygulamaURL\" is not an http or https address"},
      {"a picture without a host", entry("1", "http:///1.png", page), "\"ResimURL\" is not an http or https address"},
      {"no name",
       nlohmann::json::parse(R"({"UygulamaID":1,"ResimURL":"http://a/1","UygulamaURL":"http://a","PaketAdi":""})"),
       "\"UygulamaAdi\" is missing or not a string"},
      {"a package id that is a number",
       nlohmann::json::parse(
           R"({"UygulamaID":1,"UygulamaAdi":"a","ResimURL":"http://a/1","UygulamaURL":"http://a","PaketAdi":5})"),
       "\"PaketAdi\" is missing or not a string"},
      {"not an object", nlohmann::json::parse("[1]"), "not an object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts empty for each row, so a reason left from an earlier row cannot affect this one.
    std::string why;
    auto e = services::entryFrom(c.element, why);
    EXPECT_EQ(e.has_value(), std::string(c.why).empty());
    EXPECT_EQ(why, c.why);
  }
  std::string why;
  auto kept = services::entryFrom(entry("-2147483648", pic, page), why);
  ASSERT_TRUE(kept);
  // Written as a subtraction because 2147483648 does not fit a 32-bit int, so a minus sign before
  // it would give a wider type.
  EXPECT_EQ(kept->UygulamaID, -2147483647 - 1);
  EXPECT_EQ(kept->UygulamaAdi, "Wordweave");
  EXPECT_EQ(kept->ResimURL, pic);
  EXPECT_EQ(kept->UygulamaURL, page);
  EXPECT_EQ(kept->PaketAdi, "org.quorvel.wordweave");
}

// The scheme may be in any case and a port is allowed. A user part is refused, since the text
// before the @ can look like the host while the real host comes after it.
TEST(WebAddress, OnlyAbsoluteHttpAndHttpsWithAHostAndNoSpaces) {
  for (const char* good :
       {"http://a", "https://play.example.org/store?x=1", "HTTPS://A.B/c", "http://127.0.0.1:8380/x"})
    EXPECT_TRUE(shell::isWebAddress(good)) << good;
  // Covers a missing host, other schemes, a space or newline in the address, and forms without a
  // scheme or without the two slashes.
  for (const char* bad : {"", "http://", "https:///path", "ftp://a", "file:///etc", "mailto:a@b", "http://a b",
                          "http://a\n", "http://user@evil.test", "//a/b", "http:a"})
    EXPECT_FALSE(shell::isWebAddress(bad)) << bad;
}

// A PNG needs its full eight-byte signature, so the first four bytes alone are refused. For a JPEG
// the four bytes given here are enough.
TEST(Picture, PngAndJpegAreRecognisedByTheirFirstBytes) {
  EXPECT_TRUE(services::looksLikePicture(std::string("\x89PNG\r\n\x1a\n....", 12)));
  EXPECT_TRUE(services::looksLikePicture(std::string("\xff\xd8\xff\xe0", 4)));
  EXPECT_FALSE(services::looksLikePicture("<html>"));
  EXPECT_FALSE(services::looksLikePicture(""));
  EXPECT_FALSE(services::looksLikePicture(std::string("\x89PNG", 4)));
}

}  // namespace
