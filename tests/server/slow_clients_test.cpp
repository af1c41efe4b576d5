// Slow and idle clients: connections that send their request a byte at a time, or nothing,
// must not hold up an ordinary request, which is answered within a second all the while.
// One address holds only its share of the connections, a request must arrive within the
// header deadline however busily it trickles in, and near the connection limit the
// connections that have waited longest, or been longest sending their body, are shed.
// The servers run with deadlines of about a second (the defaults are ten and twenty), so
// that a test sees several deadlines pass in a few seconds.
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

// The server's default these tests lean on.
constexpr int kPerAddressLimit = 256;
constexpr auto kHeaderDeadline = std::chrono::milliseconds(1000);
// The dripping clients send a byte this often: ten times within the deadline.
constexpr auto kDripInterval = std::chrono::milliseconds(100);

class SlowClients : public ServerTest {
 protected:
  void SetUp() override {
    start({"--header-deadline", std::to_string(kHeaderDeadline.count()), "--body-deadline", "1000"});
  }
};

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

// Sends one more byte of an unfinished request on every connection each drip interval,
// for a number of rounds, on its own thread: by default from the start of a request
// line, or `text` from its first byte on. wait_for_round() is bounded and fails instead
// of hanging.
class Dripper {
 public:
  Dripper(const std::vector<int>& fds, int rounds,
          std::string text = "GET /OtherGames.json HTTP/1.1\r\nHost: slow.example\r\n\r\n") {
    thread_ = std::thread([this, &fds, rounds, text = std::move(text)] {
      for (int round = 0; round < rounds; ++round) {
        for (const int fd : fds) {
          send(fd, &text[static_cast<std::size_t>(round) % 20], 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        }
        std::unique_lock lock(mutex_);
        ++rounds_sent_;
        wake_.notify_all();
        if (wake_.wait_for(lock, kDripInterval, [this] { return stopping_; })) return;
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
  // Past the deadline by three drips more than the watch's sweep needs.
  const int kRounds = static_cast<int>(kHeaderDeadline / kDripInterval) + 6;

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
      expect_prompt_answers(port(), 3, "round " + std::to_string(round));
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
    if (i % 50 == 49) {
      ASSERT_TRUE(get(port(), "/OtherGames.json", 1s)) << "after connection " << i;
    }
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

// Complete headers, then the body a byte at a time from eight addresses, more connections
// than the server may hold: the ones longest at their body are shed for new clients, well
// before their (long) body deadline.
class SlowBodiesNearTheLimit : public ServerTest {
 protected:
  void SetUp() override {
    start({"--threads", "1", "--max-connections", "128", "--per-address-limit", "64", "--body-deadline", "600000"});
  }
};

TEST_F(SlowBodiesNearTheLimit, TheyAreShedSoThatOrdinaryRequestsAreServed) {
  constexpr int kAddresses = 8;
  constexpr int kPerAddress = 40;  // 320 in all, against a limit of 128
  const std::string body = "OnlineDurumu=1&" + std::string(100, 'x');
  const std::string headers =
      "POST /Quillmere/OnlineSorgula.php HTTP/1.1\r\nHost: slow.example\r\n"
      "Content-Type: application/x-www-form-urlencoded\r\n"
      "Content-Length: " +
      std::to_string(body.size()) + "\r\n\r\n";
  Sockets slow;
  for (int i = 0; i < kAddresses * kPerAddress; ++i) {
    const std::string source = "127.0.0." + std::to_string(2 + i % kAddresses);
    const int fd = connect_loopback_from(source.c_str(), port());
    ASSERT_GE(fd, 0) << "connection " << i;
    send(fd, headers.data(), headers.size(), MSG_NOSIGNAL);
    slow.fds.push_back(fd);
    // Let the server take each group before the next, so that their order is known.
    if (i % 20 == 19) {
      ASSERT_TRUE(get(port(), "/OtherGames.json", 1s)) << "after connection " << i;
    }
  }
  register_room("Waiting");
  {
    Dripper dripper(slow.fds, 20, body);
    for (int round = 0; round < 10; ++round) {
      ASSERT_TRUE(dripper.wait_for_round(round)) << "drip round " << round << " did not happen";
      expect_prompt_answers(port(), 3, "round " + std::to_string(round));
      if (HasFatalFailure()) return;
    }
  }
  // The first to start their bodies were the first shed; what is left fits the limit.
  int first_closed = 0;
  for (int i = 0; i < 100; ++i) first_closed += !still_open(slow.fds[i]);
  EXPECT_EQ(first_closed, 100);
  EXPECT_LE(count_open(slow.fds), 128);
}

// A connection that sends nothing at all is closed after the idle time-out (here a
// second; the header deadline is set longer, so that it is the idle rule that closes it).
class IdleConnections : public ServerTest {
 protected:
  void SetUp() override { start({"--idle-timeout", "1", "--header-deadline", "5000"}); }
};

TEST_F(IdleConnections, SilentConnectionIsClosedByTheIdleTimeout) {
  const int silent = connect_loopback(port());
  ASSERT_GE(silent, 0);
  pollfd entry{silent, POLLIN, 0};
  const auto began = std::chrono::steady_clock::now();
  const int ready = poll(&entry, 1, 4000);
  const auto waited = std::chrono::steady_clock::now() - began;
  char byte;
  const ssize_t got = ready > 0 ? recv(silent, &byte, 1, 0) : -1;
  close(silent);
  ASSERT_EQ(ready, 1) << "still open after 4 s, past the idle time-out and before the header deadline";
  EXPECT_EQ(got, 0) << "closed without an answer";
  EXPECT_GE(waited, std::chrono::milliseconds(500)) << "closed long before the idle limit";
}

}  // namespace
}  // namespace quillmere::test
