// Slow clients: 200 connections that send their request a byte a second must not hold
// up an ordinary request, which is answered within a second all the while.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "fixture.h"

namespace quillmere::test {
namespace {

using SlowClients = ServerTest;

TEST_F(SlowClients, DripFedConnectionsDoNotDelayOrdinaryRequests) {
  constexpr int kConnections = 200;
  constexpr int kRounds = 3;  // bytes each slow connection sends, one a second
  const std::string request = "GET /OtherGames.json HTTP/1.1\r\nHost: x\r\n\r\n";

  std::vector<int> slow;
  for (int i = 0; i < kConnections; ++i) {
    const int fd = connect_loopback(port());
    ASSERT_GE(fd, 0) << "connection " << i;
    slow.push_back(fd);
  }
  register_room("Waiting");

  std::mutex mutex;
  std::condition_variable wake;
  bool stopping = false;
  int rounds_sent = 0;
  std::thread dripper([&] {
    for (int round = 0; round < kRounds; ++round) {
      for (const int fd : slow) send(fd, &request[static_cast<std::size_t>(round)], 1, MSG_NOSIGNAL);
      std::unique_lock lock(mutex);
      ++rounds_sent;
      wake.notify_all();
      if (wake.wait_for(lock, std::chrono::seconds(1), [&] { return stopping; })) return;
    }
  });
  const auto stop_dripping = [&] {
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    wake.notify_all();
    dripper.join();
  };

  // After each drip round, a burst of ordinary requests; each must be answered within a
  // second although 200 requests are half-sent.
  for (int round = 0; round < kRounds; ++round) {
    {
      std::unique_lock lock(mutex);
      const bool sent = wake.wait_for(lock, std::chrono::seconds(3), [&] { return rounds_sent > round; });
      if (!sent) {
        lock.unlock();
        stop_dripping();
        FAIL() << "drip round " << round << " did not happen";
      }
    }
    for (int i = 0; i < 20; ++i) {
      const auto answer = post(port(), "/Quillmere/OnlineSorgula.php", "OnlineDurumu=1",
                               "application/x-www-form-urlencoded", std::chrono::seconds(1));
      if (!answer || answer->body != "Waiting;") {
        stop_dripping();
        FAIL() << "round " << round << ", request " << i << ": no answer within a second";
      }
    }
  }
  stop_dripping();

  // The slow connections were held open by the server, not refused: none has been closed.
  int open = 0;
  for (const int fd : slow) {
    char byte;
    const ssize_t got = recv(fd, &byte, 1, MSG_DONTWAIT);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) ++open;
    close(fd);
  }
  EXPECT_EQ(open, kConnections);
}

TEST_F(SlowClients, SilentConnectionIsClosedByTheIdleTimeout) {
  // The server's idle limit is about 10 s; a connection that sends nothing at all is
  // closed by then, while one that is still talking is not.
  const int silent = connect_loopback(port());
  ASSERT_GE(silent, 0);
  pollfd entry{silent, POLLIN, 0};
  const auto began = std::chrono::steady_clock::now();
  const int ready = poll(&entry, 1, 15000);
  const auto waited = std::chrono::steady_clock::now() - began;
  char byte;
  const ssize_t got = ready > 0 ? recv(silent, &byte, 1, 0) : -1;
  close(silent);
  ASSERT_EQ(ready, 1) << "still open after 15 s";
  EXPECT_EQ(got, 0) << "closed without an answer";
  EXPECT_GE(waited, std::chrono::seconds(5)) << "closed long before the idle limit";
}

}  // namespace
}  // namespace quillmere::test
