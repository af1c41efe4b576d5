// Where a request's body ends. A request whose headers give two readings of that (two
// lengths, a length and a coding, a coding the server does not speak, a header name with
// white space before its colon, which one reader trims and another does not) is refused with 400
// and its connection closed, so that a request hidden after the body is never answered,
// whichever reading a proxy in front took. Sound framings are still served.
#include <gtest/gtest.h>

#include "fixture.h"

namespace quillmere::test {
namespace {

using RequestFraming = ServerTest;

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST_F(RequestFraming, AmbiguousBodyFramingIsRefusedAndTheConnectionClosed) {
  register_room("Waiting");
  // What a smuggler hides after the body: a registration of its own.
  const std::string body = "OnlineDurumu=1";
  const std::string hidden_body = wire::encodeForm(registration("Smuggled"));
  const std::string hidden =
      "POST /Quillmere/OlusturData.php HTTP/1.1\r\nHost: x\r\n"
      "Content-Type: application/x-www-form-urlencoded\r\n"
      "Content-Length: " +
      std::to_string(hidden_body.size()) + "\r\n\r\n" + hidden_body;
  const std::string chunked_body = "e\r\n" + body + "\r\n0\r\n\r\n";
  const std::string length = std::to_string(body.size());
  const std::string chunked_length = std::to_string(chunked_body.size());

  struct Case {
    const char* what;
    std::string framing;  // header lines
    std::string payload;  // what follows the headers before the hidden request
  };
  const std::vector<Case> cases = {
      {"two different lengths",
       "Content-Length: " + length + "\r\nContent-Length: " + std::to_string(body.size() + hidden.size()) + "\r\n",
       body},
      {"length, then chunked", "Content-Length: " + chunked_length + "\r\nTransfer-Encoding: chunked\r\n",
       chunked_body},
      {"chunked, then length", "Transfer-Encoding: chunked\r\nContent-Length: " + length + "\r\n", chunked_body},
      {"a coding the server does not speak", "Transfer-Encoding: gzip\r\n", chunked_body},
      {"a list of codings", "Transfer-Encoding: gzip, chunked\r\n", chunked_body},
      {"chunked given twice", "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n", chunked_body},
      // A proxy that trims the space takes the length and forwards the hidden request as
      // a second one.
      {"a space before a length's colon", "Content-Length : " + std::to_string(body.size()) + "\r\n", body},
      {"a tab before a coding's colon", "Transfer-Encoding\t: chunked\r\n", chunked_body},
      {"a space before another header's colon", "Content-Length: " + length + "\r\nX-Note : a\r\n", body},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string raw =
        "POST /Quillmere/OnlineSorgula.php HTTP/1.1\r\nHost: x\r\n"
        "Content-Type: application/x-www-form-urlencoded\r\n" +
        c.framing + "\r\n" + c.payload + hidden;
    // exchange_raw() reads until the server closes: an answer at all means it closed.
    const auto received = exchange_raw(port(), raw);
    ASSERT_TRUE(received) << "the connection was kept open";
    EXPECT_EQ(received->rfind("HTTP/1.1 400", 0), 0u) << *received;
    EXPECT_EQ(count_of(*received, "HTTP/1."), 1u) << "the hidden request was answered:\n" << *received;
  }
  EXPECT_EQ(list_players(), "Waiting;") << "a hidden registration was stored";
}

TEST_F(RequestFraming, SoundFramingsAreServed) {
  register_room("Waiting");
  const std::string body = "OnlineDurumu=1";
  struct Case {
    const char* what;
    std::string framing;
    std::string payload;
  };
  const std::vector<Case> cases = {
      {"one length", "Content-Length: 14\r\n", body},
      {"the same length twice", "Content-Length: 14\r\nContent-Length: 14\r\n", body},
      {"chunked", "Transfer-Encoding: chunked\r\n", "e\r\n" + body + "\r\n0\r\n\r\n"},
      {"chunked in capitals", "Transfer-Encoding: CHUNKED\r\n", "7\r\nOnlineD\r\n7\r\nurumu=1\r\n0\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto answer = exchange(port(),
                                 "POST /Quillmere/OnlineSorgula.php HTTP/1.1\r\nHost: x\r\n"
                                 "Content-Type: application/x-www-form-urlencoded\r\n"
                                 "Connection: close\r\n" +
                                     c.framing + "\r\n" + c.payload);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body, "Waiting;");
  }
}

}  // namespace
}  // namespace quillmere::test
