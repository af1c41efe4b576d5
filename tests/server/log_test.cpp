// The server's log when its output blocks (a pipe nobody reads): lines past the queue's
// bound are dropped and counted, nothing waits on the output for long, and the server
// still serves and stops on SIGTERM. A line that repeats in a flood (a client reconnecting
// at its limit) is logged once a second with a count.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <future>
#include <map>
#include <sstream>
#include <thread>

#include "fixture.h"
#include "log.h"
#include "repeated_lines.h"

namespace quillmere::test {
namespace {

// While it lives, stderr is the write end of a small pipe.
class StderrPipe {
 public:
  StderrPipe() {
    saved_ = dup(STDERR_FILENO);
    if (pipe(fds_) != 0) return;
    fcntl(fds_[0], F_SETPIPE_SZ, 4096);
    dup2(fds_[1], STDERR_FILENO);
  }
  ~StderrPipe() {
    restore();
    if (reader_.joinable()) reader_.join();
    close(fds_[0]);
  }
  // Reads everything until the write end is closed, on a thread.
  void drain() {
    reader_ = std::thread([this] {
      char buffer[65536];
      for (ssize_t got; (got = read(fds_[0], buffer, sizeof buffer)) > 0;) {
        received_.append(buffer, static_cast<std::size_t>(got));
      }
    });
  }
  // stderr back as it was; the pipe's write end closed.
  void restore() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    close(fds_[1]);
    saved_ = -1;
  }
  std::string received() {
    restore();
    if (reader_.joinable()) reader_.join();
    return received_;
  }

 private:
  int fds_[2] = {-1, -1};
  int saved_ = -1;
  std::thread reader_;
  std::string received_;
};

// Runs `call` on a thread and tells whether it returned within `limit`; the thread is
// left to finish (the process ends with the test) when it did not.
template <typename Call>
bool returns_within(std::chrono::seconds limit, Call call) {
  auto done = std::async(std::launch::async, call);
  const bool in_time = done.wait_for(limit) == std::future_status::ready;
  if (!in_time) std::thread([done = std::move(done)]() mutable { done.wait(); }).detach();
  return in_time;
}

TEST(ServerLog, LinesPastTheBoundAreDroppedAndCountedWhileTheOutputIsBlocked) {
  constexpr int kLines = 100000;  // about 4 MB: most cannot wait in the queue
  StderrPipe output;
  server::start_request_log();
  for (int i = 0; i < kLines; ++i) {
    server::log_line("request line " + std::to_string(i) + " padded to some forty bytes");
  }
  output.drain();
  ASSERT_TRUE(returns_within(std::chrono::seconds(10), [] { server::stop_request_log(); }));
  server::log_line("after the output drained");
  const std::string text = output.received();

  // Every line either came out whole and in order, or is in a count of dropped lines.
  std::istringstream lines(text);
  std::string line;
  long kept = 0;
  long dropped = 0;
  long last_number = -1;
  std::string last;
  while (std::getline(lines, line)) {
    last = line;
    long number = 0;
    long count = 0;
    if (std::sscanf(line.c_str(), "request line %ld padded to some forty bytes", &number) == 1) {
      EXPECT_GT(number, last_number) << line;
      last_number = number;
      ++kept;
    } else if (std::sscanf(line.c_str(), "log: %ld lines dropped", &count) == 1) {
      dropped += count;
    } else if (line != "after the output drained") {
      ADD_FAILURE() << "unexpected line: " << line;
    }
  }
  EXPECT_GT(dropped, 0);
  EXPECT_EQ(kept + dropped, kLines);
  EXPECT_EQ(last, "after the output drained");
  EXPECT_LE(text.size(), server::kLogQueueLimit + 64 * 1024);
}

TEST(ServerLog, NothingWaitsLongOnAnOutputThatNeverDrains) {
  StderrPipe output;  // never read
  server::start_request_log();
  for (int i = 0; i < 20000; ++i) server::log_line("line " + std::to_string(i));
  EXPECT_TRUE(returns_within(std::chrono::seconds(10), [] { server::stop_request_log(); }));
  EXPECT_TRUE(returns_within(std::chrono::seconds(10), [] { server::log_line("written directly"); }));
}

// The real server with its log going into a FIFO that the test holds open and never reads.
class BlockedLog : public ServerTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(mkfifo(log_file().c_str(), 0600), 0);
    reader_ = open(log_file().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader_, 0);
    fcntl(reader_, F_SETPIPE_SZ, 4096);
    ServerTest::SetUp();
  }
  void TearDown() override { close(reader_); }
  int reader_ = -1;
};

TEST_F(BlockedLog, ServerKeepsServingAndStopsOnSigtermWhileItsOutputIsBlocked) {
  register_room("Waiting");
  for (int i = 0; i < 400; ++i) {
    const auto answer = post(port(), "/Quillmere/OnlineSorgula.php", "OnlineDurumu=1",
                             "application/x-www-form-urlencoded", std::chrono::seconds(1));
    ASSERT_TRUE(answer && answer->body == "Waiting;") << "request " << i;
  }
  stop();
}

TEST(RepeatedLines, ALineRepeatedWithinASecondIsCountedAndTheCountLoggedAfterIt) {
  using namespace std::chrono_literals;
  using Clock = server::RepeatedLines::Clock;
  const Clock::time_point start{};
  server::RepeatedLines lines(1s);
  struct Step {
    Clock::duration at;
    const char* line;
    bool passes;
  };
  const Step steps[] = {
      {0ms, "limit reached", true},     {1ms, "limit reached", false},    {2ms, "another complaint", true},
      {500ms, "limit reached", false},  {1000ms, "limit reached", false},  // the interval's last moment
      {1001ms, "limit reached", true},  // a new interval: logged, and the count is due
      {1002ms, "limit reached", false},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(lines.pass(step.line, start + step.at), step.passes) << step.line << " at " << step.at.count();
  }
  EXPECT_EQ(lines.due(start + 1001ms), std::vector<std::string>{"limit reached (3 more like it held back)"});
  // "another complaint" came once: nothing to count; the last interval's one repeat
  // comes once that interval is over, and then nothing more.
  EXPECT_EQ(lines.due(start + 2001ms), std::vector<std::string>{});
  EXPECT_EQ(lines.due(start + 2002ms), std::vector<std::string>{"limit reached (1 more like it held back)"});
  EXPECT_EQ(lines.due(start + 9s), std::vector<std::string>{});
  EXPECT_TRUE(lines.pass("limit reached", start + 9s));
}

// A client at its per-address limit that reconnects as fast as it can: every refusal is
// a complaint of the transport, logged once a second with its count.
class RefusedFlood : public ServerTest {
 protected:
  void SetUp() override { start({"--per-address-limit", "2"}); }
};

// Whether the server closes `fd` within `limit` without a word: how a connection past
// the per-address limit is refused.
bool closed_by_server(int fd, std::chrono::milliseconds limit) {
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, static_cast<int>(limit.count())) != 1) return false;
  char byte = 0;
  const ssize_t got = recv(fd, &byte, 1, 0);
  return got == 0 || (got < 0 && errno == ECONNRESET);
}

TEST_F(RefusedFlood, RefusalsAtTheAddressLimitAreLoggedOnceASecondWithACount) {
  // The two places of 127.0.0.2, each known held: a third connection is refused.
  std::vector<int> held;
  for (int i = 0; i < 2; ++i) held.push_back(connect_loopback_from("127.0.0.2", port()));
  for (const int fd : held) ASSERT_GE(fd, 0);
  // Each attempt reconnects once the server has refused the one before, as a client that
  // retries at once does; so each is known refused by the server, and none is left in the
  // listening queue (or dropped by the kernel from a full one) when the server stops.
  constexpr int kAttempts = 2000;
  int refused = 0;
  const auto flood_began = std::chrono::steady_clock::now();
  for (int i = 0; i < kAttempts; ++i) {
    const int fd = connect_loopback_from("127.0.0.2", port());
    if (fd < 0) continue;
    refused += closed_by_server(fd, 10s);
    close(fd);
  }
  const auto flood_seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - flood_began).count();
  ASSERT_EQ(refused, kAttempts) << "an attempt failed or was not refused";
  for (const int fd : held) close(fd);
  stop();  // writes out every count held back

  std::istringstream lines(server_->log());
  std::string line;
  std::map<std::string, long> logged;  // text without its count: lines, and the repeats counted
  long counted = 0;
  while (std::getline(lines, line)) {
    if (line.rfind("http: ", 0) != 0) continue;
    long count = 0;
    const std::size_t note = line.find(" (");
    if (note != std::string::npos && std::sscanf(line.c_str() + note, " (%ld more like it held back)", &count) == 1) {
      counted += count;
      continue;
    }
    ++logged[line];
  }
  ASSERT_FALSE(logged.empty()) << "no refusal was logged:\n" << server_->log();
  long lines_logged = 0;
  for (const auto& [text, count] : logged) lines_logged += count;
  // At most one line of a kind per second of the flood (and one for the second it
  // started in), and every refusal either logged or counted.
  EXPECT_LE(lines_logged, static_cast<long>(logged.size()) * (flood_seconds + 2)) << server_->log();
  EXPECT_EQ(lines_logged + counted, refused) << server_->log();
}

}  // namespace
}  // namespace quillmere::test
