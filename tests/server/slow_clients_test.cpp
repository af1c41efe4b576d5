// Slow and idle clients: connections that send their request a byte a second, or nothing,
// must not hold up an ordinary request, which is answered within a second all the while.
// One address holds only its share of the connections, a request must arrive within the
// header deadline however busily it trickles in, and near the connection limit the
// connections that have waited longest are shed.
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

// The server's defaults these tests lean on.
constexpr int kPerAddressLimit = 256;
constexpr auto kHeaderDeadline = std::chrono::seconds(10);

// Open unless the server has closed or reset it.
bool still_open(int fd) {
  char byte;
  const ssize_t got = recv(fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK);
  return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
}

int count_open(const std::vector<int>& fds) {
  int open = 0;
  for (const int fd : fds) open += still_open(fd);
  return open;
}

// Sends one more byte of an unfinished request on every connection once a second, for a
// number of rounds, on its own thread. wait_for_round() is bounded and fails instead of
// hanging.
class Dripper {
 public:
  Dripper(const std::vector<int>& fds, int rounds) {
    thread_ = std::thread([this, &fds, rounds] {
      static const std::string request = "GET /OtherGames.json HTTP/1.1\r\nHost: slow.example\r\n\r\n";
      for (int round = 0; round < rounds; ++round) {
        for (const int fd : fds) {
          send(fd, &request[static_cast<std::size_t>(round) % 20], 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        }
        std::unique_lock lock(mutex_);
        ++rounds_sent_;
        wake_.notify_all();
        if (wake_.wait_for(lock, std::chrono::seconds(1), [this] { return stopping_; })) return;
      }
    });
  }
  ~Dripper() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  bool wait_for_round(int round) {
    std::unique_lock lock(mutex_);
    return wake_.wait_for(lock, std::chrono::seconds(3), [&] { return rounds_sent_ > round; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  int rounds_sent_ = 0;
  std::thread thread_;
};

struct Sockets {
  std::vector<int> fds;
  ~Sockets() {
    for (const int fd : fds) close(fd);
  }
};

// Ordinary requests from 127.0.0.1, each of which must be answered within a second.
void expect_prompt_answers(std::uint16_t port, int count, const std::string& when) {
  for (int i = 0; i < count; ++i) {
    const auto answer = post(port, "/Quillmere/OnlineSorgula.php", "OnlineDurumu=1",
                             "application/x-www-form-urlencoded", std::chrono::seconds(1));
    ASSERT_TRUE(answer && answer->body == "Waiting;") << when << ", request " << i << ": no answer within a second";
  }
}

TEST_F(SlowClients, DripFeedersFromOneAddressNeitherDelayOthersNorOutstayTheHeaderDeadline) {
  constexpr int kConnections = 1100;
  const int kRounds = static_cast<int>(kHeaderDeadline.count()) + 3;

  Sockets slow;
  for (int i = 0; i < kConnections; ++i) {
    const int fd = connect_loopback_from("127.0.0.2", port());
    ASSERT_GE(fd, 0) << "connection " << i;
    slow.fds.push_back(fd);
  }
  register_room("Waiting");

  int held_at_start = -1;
  {
    Dripper dripper(slow.fds, kRounds);
    for (int round = 0; round < kRounds; ++round) {
      ASSERT_TRUE(dripper.wait_for_round(round)) << "drip round " << round << " did not happen";
      if (round == 1) held_at_start = count_open(slow.fds);
      expect_prompt_answers(port(), 10, "round " + std::to_string(round));
      if (HasFatalFailure()) return;
    }
  }

  // The address held no more than its share, and was not refused altogether...
  EXPECT_GT(held_at_start, 0);
  EXPECT_LE(held_at_start, kPerAddressLimit);
  // ...and though each of its connections sent a byte every second, none outlasted the
  // deadline for its request's headers.
  EXPECT_EQ(count_open(slow.fds), 0);
}

// One worker thread, so that one share of the limit (1024) covers every connection and the
// order in which they were opened is the order in which the server took them.
class SheddingNearTheLimit : public ServerTest {
 protected:
  void SetUp() override { start({"--threads", "1"}); }
};

TEST_F(SheddingNearTheLimit, ConnectionsWaitingLongestAreShedSoThatNewClientsAreServed) {
  // 1200 connections that send nothing, 240 from each of five addresses (under the
  // per-address limit): more than the 960 at which shedding starts.
  constexpr int kAddresses = 5;
  constexpr int kPerAddress = 240;
  constexpr int kShedAbove = 960;
  Sockets idle;
  for (int i = 0; i < kAddresses * kPerAddress; ++i) {
    const std::string source = "127.0.0." + std::to_string(3 + i % kAddresses);
    const int fd = connect_loopback_from(source.c_str(), port());
    ASSERT_GE(fd, 0) << "connection " << i;
    idle.fds.push_back(fd);
    // Let the server take each connection before the next, so that their order is known.
    if (i % 50 == 49) ASSERT_TRUE(get(port(), "/OtherGames.json", 1s)) << "after connection " << i;
  }
  register_room("Waiting");
  expect_prompt_answers(port(), 20, "near the limit");
  if (HasFatalFailure()) return;

  // Every new connection past 960 shed the one waiting longest: the idle connections
  // first opened are gone, the most recent are still there.
  const int total = static_cast<int>(idle.fds.size());
  int first_closed = 0;
  for (int i = 0; i < 200; ++i) first_closed += !still_open(idle.fds[i]);
  int last_open = 0;
  for (int i = total - 800; i < total; ++i) last_open += still_open(idle.fds[i]);
  EXPECT_EQ(first_closed, 200);
  EXPECT_EQ(last_open, 800);
  EXPECT_LE(count_open(idle.fds), kShedAbove);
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
