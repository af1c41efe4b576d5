// The lobby against servers that misbehave, through the real web client: one that accepts
// connections and never answers, and one that answers 10 MB of garbage. Neither holds up a
// frame, and the duel goes on with an empty player list and a made-up opponent.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/desktop/web_curl.h"
#include "tests/duel/trivia_fixture.h"

namespace {

// A server on a free loopback port that takes every connection and, when `garbage` is set,
// answers each with a 200 header and 10 MB of bytes full of ";"; otherwise says nothing.
class BadServer {
 public:
  explicit BadServer(bool garbage) : garbage_(garbage) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 16) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      return;
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { run(); });
  }
  ~BadServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    for (int c : clients_) ::close(c);
    if (fd_ >= 0) ::close(fd_);
  }
  std::string base() const { return "127.0.0.1:" + std::to_string(port_); }
  bool up() const { return port_ != 0; }

 private:
  void run() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      clients_.push_back(c);
      if (garbage_) answerGarbage(c);
    }
  }
  void answerGarbage(int c) {
    constexpr size_t kSize = 10 * 1024 * 1024;
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                             std::to_string(kSize) + "\r\nConnection: close\r\n\r\n";
    ::send(c, head.data(), head.size(), MSG_NOSIGNAL);
    std::string chunk;
    for (int i = 0; i < 64 * 1024; ++i) chunk += (i % 7 == 3) ? ';' : static_cast<char>('!' + (i * 31) % 90);
    for (size_t sent = 0; sent < kSize && !stop_;) {
      const ssize_t n = ::send(c, chunk.data(), std::min(chunk.size(), kSize - sent), MSG_NOSIGNAL);
      if (n <= 0) break;  // the client hung up, as it should past its limit
      sent += static_cast<size_t>(n);
    }
  }

  bool garbage_;
  int fd_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::vector<int> clients_;
};

testing_support::TestRuntimeOptions realWeb() {
  testing_support::TestRuntimeOptions o;
  o.web = engine::makeCurlWebClient();
  return o;
}

// The game with the real web client, pointed at the bad server from the first scene on.
struct SilentServerTest : ::testing::Test {
  BadServer server{false};
};
struct GarbageServerTest : ::testing::Test {
  BadServer server{true};
};
struct Game : duel_test::TriviaFixture {
  explicit Game(const BadServer& s) : TriviaFixture(realWeb(), s.base()) {}
  void TestBody() override {}
};

TEST_F(SilentServerTest, HoldsUpNoFrameAndTheDuelStartsWithAMadeUpOpponent) {
  ASSERT_TRUE(server.up());
  Game g(server);
  g.open();
  g.press("InternetKonturol");
  ASSERT_TRUE(g.mod().RasgeleRakip);
  EXPECT_TRUE(g.mod().RasgeleRakip->KarakterAdi.starts_with("User"));
  // The lobby and the first question run on game time alone while the list is still asked.
  ASSERT_TRUE(g.runUntil([&] { return g.shown("SoruSistemi"); }, 18.0));
  g.t.advance(16.0);
  EXPECT_EQ(g.text("RakipCevapTxt").size(), 1u) << "the first question was revealed";
  EXPECT_GT(g.t->web().inFlight(), 0) << "the list request is still waiting for its answer";
  EXPECT_TRUE(g.mod().KarakterOnlineListem.empty());
}

TEST_F(GarbageServerTest, ForThePlayerListIsCutOffAndLeavesTheListEmpty) {
  ASSERT_TRUE(server.up());
  Game g(server);
  g.open();
  // Wait for the real transfers (the list, the registration and the sign-in) to end.
  ASSERT_TRUE(g.t->web().waitIdle(60.0)) << "a request is still running";
  g.t.frames(1);
  EXPECT_EQ(g.mod().SiteBilgi.size(), 1u) << "the answer was dropped whole";
  EXPECT_TRUE(g.mod().KarakterOnlineListem.empty());
  EXPECT_TRUE(g.mod().OyuncularListe.empty());
  g.press("InternetKonturol");
  ASSERT_TRUE(g.mod().RasgeleRakip);
  EXPECT_TRUE(g.mod().RasgeleRakip->KarakterAdi.starts_with("User"));
  EXPECT_LT(g.mod().RasgeleRakip->KarakterAdi.size(), 9u);
  EXPECT_TRUE(g.runUntil([&] { return g.shown("SoruSistemi"); }, 18.0));
}

}  // namespace
