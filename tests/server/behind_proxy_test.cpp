// The per-address limit behind a load balancer: the address texts it keys on, the count
// it keeps, and the real server started with a trusted proxy, where the proxy's
// connections are not limited and the client its X-Forwarded-For header names holds one
// place per request in flight; no other sender's header is read.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "address_limit.h"
#include "fixture.h"

namespace quillmere::test {
namespace {

using server::AddressLimit;
using server::forwarded_client;
using server::normal_address;

TEST(ForwardedClient, IsTheLastEntryWhenItIsANumericAddress) {
  const struct {
    const char* header;
    std::optional<std::string> client;
  } cases[] = {
      {"203.0.113.7", "203.0.113.7"},
      {"198.51.100.1, 203.0.113.7", "203.0.113.7"},  // the entry the proxy appended
      {"203.0.113.7,198.51.100.1", "198.51.100.1"},
      {" \t203.0.113.7 \t", "203.0.113.7"},
      {"2001:DB8::0:1", "2001:db8::1"},  // one form for one address
      {"::ffff:203.0.113.7", "::ffff:203.0.113.7"},
      {"", std::nullopt},
      {"203.0.113.7, ", std::nullopt},  // the last entry is empty
      {"203.0.113.7:4711", std::nullopt},
      {"unknown", std::nullopt},
      {"203.0.113.7, _hidden", std::nullopt},
      {"203.0.113", std::nullopt},
      {"[2001:db8::1]", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(forwarded_client(c.header), c.client) << '"' << c.header << '"';
  }
  EXPECT_EQ(normal_address("127.000.0.1"), std::nullopt) << "no leading zeros";
  EXPECT_EQ(normal_address(std::string(100, '1')), std::nullopt);
}

TEST(AddressLimit, EachAddressHoldsUpToTheLimitAndGetsItsPlacesBack) {
  AddressLimit limit(2);
  EXPECT_TRUE(limit.take("a"));
  EXPECT_TRUE(limit.take("a"));
  EXPECT_FALSE(limit.take("a"));
  EXPECT_TRUE(limit.take("b")) << "another address has places of its own";
  {
    ASSERT_TRUE(limit.take("c"));
    AddressLimit::Place place(limit, "c");  // gives the place taken back when it ends
    EXPECT_TRUE(limit.take("c"));
    EXPECT_FALSE(limit.take("c"));
    AddressLimit::Place moved = std::move(place);
    place.reset();
    EXPECT_FALSE(limit.take("c")) << "moved, not given back twice";
  }
  EXPECT_TRUE(limit.take("c")) << "given back when the place ends";
  EXPECT_FALSE(limit.take("c")) << "given back once";
  limit.give_back("a");
  EXPECT_TRUE(limit.take("a"));
  AddressLimit none(0);
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(none.take("a"));
}

// Raw connections from chosen loopback addresses, each request written and answered by
// hand, so that a request can be left in flight (headers in, body not yet).
void send_text(int fd, const std::string& text) {
  ASSERT_EQ(send(fd, text.data(), text.size(), MSG_NOSIGNAL), static_cast<ssize_t>(text.size()));
}

// Everything the server sends until it closes the connection (bounded).
std::string read_to_close(int fd) {
  std::string got;
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  return got;
}

// One answer's status line and headers, up to the blank line that ends them (bounded):
// an interim answer such as "100 Continue" while the rest of the request is awaited.
std::string read_head(int fd) {
  std::string got;
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (got.find("\r\n\r\n") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char byte = 0;
    if (recv(fd, &byte, 1, 0) != 1) break;
    got += byte;
  }
  return got;
}

int status_of(const std::string& answer) {
  return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(answer.c_str() + 9) : 0;
}

constexpr const char* kBody = "OnlineDurumu=1";

std::string list_headers(const std::string& forwarded_for, const std::string& more = "") {
  std::string headers =
      "POST /Quillmere/OnlineSorgula.php HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
      "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 14\r\n" +
      more;
  if (!forwarded_for.empty()) headers += "X-Forwarded-For: " + forwarded_for + "\r\n";
  return headers + "\r\n";
}

// The answer to one whole list request on a new connection from `source`.
int list_status(const char* source, std::uint16_t port, const std::string& forwarded_for) {
  const int fd = connect_loopback_from(source, port);
  if (fd < 0) return -1;
  send(fd, (list_headers(forwarded_for) + kBody).data(), list_headers(forwarded_for).size() + 14, MSG_NOSIGNAL);
  const int status = status_of(read_to_close(fd));
  close(fd);
  return status;
}

constexpr const char* kProxy = "127.0.0.5";
constexpr const char* kDirect = "127.0.0.6";

class BehindAProxy : public ServerTest {
 protected:
  void SetUp() override { start({"--per-address-limit", "2", "--trusted-proxy", kProxy}); }
  void TearDown() override {
    for (const int fd : fds_) close(fd);
  }
  int open_from(const char* source) {
    const int fd = connect_loopback_from(source, port());
    if (fd >= 0) fds_.push_back(fd);
    return fd;
  }
  std::vector<int> fds_;
};

TEST_F(BehindAProxy, TheProxyHoldsMoreConnectionsThanTheLimitAndADirectClientDoesNot) {
  std::vector<int> proxy;
  for (int i = 0; i < 5; ++i) proxy.push_back(open_from(kProxy));
  std::vector<int> direct;
  for (int i = 0; i < 3; ++i) direct.push_back(open_from(kDirect));
  for (int i = 0; i < 5; ++i) {
    ASSERT_GE(proxy[i], 0);
    send_text(proxy[i], list_headers("192.0.2." + std::to_string(i + 1)) + kBody);
  }
  for (const int fd : direct) {
    ASSERT_GE(fd, 0);
    send(fd, (list_headers("") + kBody).data(), list_headers("").size() + 14, MSG_NOSIGNAL);
  }
  for (int i = 0; i < 5; ++i) EXPECT_EQ(status_of(read_to_close(proxy[i])), 200) << "proxy connection " << i;
  int answered = 0;
  for (const int fd : direct) answered += status_of(read_to_close(fd)) == 200;
  EXPECT_EQ(answered, 2) << "a direct client holds two connections, the third is closed";
}

TEST_F(BehindAProxy, TheNamedClientHoldsOnePlacePerRequestInFlightAndNoOtherSenderIsBelieved) {
  // Two requests of 203.0.113.7 through the proxy, their bodies not sent yet. Each asks
  // to be told to go on: the server says so only once it has read the headers and taken
  // the client's place, so both are known in flight before the third is sent.
  std::vector<int> waiting;
  for (int i = 0; i < 2; ++i) {
    waiting.push_back(open_from(kProxy));
    ASSERT_GE(waiting.back(), 0);
    send_text(waiting.back(), list_headers("198.51.100.1, 203.0.113.7", "Expect: 100-continue\r\n"));
    ASSERT_EQ(status_of(read_head(waiting.back())), 100) << "waiting request " << i;
  }
  EXPECT_EQ(list_status(kProxy, port(), "198.51.100.9"), 200);
  EXPECT_EQ(list_status(kProxy, port(), "203.0.113.7"), 429) << "its third request at once";
  EXPECT_EQ(list_status(kProxy, port(), "203.0.113.7, 198.51.100.1"), 200)
      << "the client is the last entry, not an earlier one";
  EXPECT_EQ(list_status(kDirect, port(), "198.51.100.9, 203.0.113.7"), 200)
      << "a direct client's header is not read: it is counted by its own connections";
  // A direct client naming someone else holds its own places, not theirs.
  for (int i = 0; i < 2; ++i) {
    const int fd = open_from(kDirect);
    ASSERT_GE(fd, 0);
    send_text(fd, list_headers("192.0.2.50"));
  }
  EXPECT_EQ(list_status(kProxy, port(), "192.0.2.50"), 200);
  EXPECT_EQ(list_status(kProxy, port(), ""), 200) << "no header: counted for the proxy";

  for (const int fd : waiting) {
    send_text(fd, kBody);
    EXPECT_EQ(status_of(read_to_close(fd)), 200);
  }
  EXPECT_EQ(list_status(kProxy, port(), "203.0.113.7"), 200) << "its places are back";
}

}  // namespace
}  // namespace quillmere::test
