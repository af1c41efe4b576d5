// The connection watch on its own, with time handed in: which phase of a request has a
// deadline and from when it counts, and which connection is shed near the limit.
// Connections are socket pairs; the test holds the client end and sees the shut-down as
// the end of the stream.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <vector>

#include "connection_watch.h"

namespace quillmere::test {
namespace {

using server::ConnectionWatch;
using namespace std::chrono_literals;

const ConnectionWatch::Clock::time_point kStart{};

// One socket pair: the server end is handed to the watch, the client end is watched.
class Pair {
 public:
  Pair() {
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds_) != 0) fds_[0] = fds_[1] = -1;
  }
  ~Pair() {
    close(fds_[0]);
    close(fds_[1]);
  }
  int server_end() const { return fds_[0]; }
  // The server end was shut down: the client reads the end of the stream.
  bool shut() const {
    char byte;
    return recv(fds_[1], &byte, 1, MSG_DONTWAIT) == 0;
  }

 private:
  int fds_[2];
};

ConnectionWatch::Limits limits(std::size_t shed_above = 100) {
  ConnectionWatch::Limits result;
  result.header_deadline = 10s;
  result.body_deadline = 20s;
  result.shed_above = shed_above;
  return result;
}

TEST(ConnectionWatch, EachPhaseOfARequestHasItsOwnDeadline) {
  using Steps = std::function<void(ConnectionWatch&, ConnectionWatch::Id)>;
  struct Case {
    const char* what;
    Steps steps;  // what happened to the connection, opened at kStart
    ConnectionWatch::Clock::duration swept_at;
    bool shut;
  };
  const Steps nothing = [](ConnectionWatch&, ConnectionWatch::Id) {};
  const Steps headers_at_5s = [](ConnectionWatch& watch, ConnectionWatch::Id id) {
    watch.headers_received(id, kStart + 5s);
  };
  const Steps answering = [](ConnectionWatch& watch, ConnectionWatch::Id id) {
    watch.headers_received(id, kStart + 1s);
    watch.request_received(id);
  };
  const Steps next_request_at_30s = [](ConnectionWatch& watch, ConnectionWatch::Id id) {
    watch.headers_received(id, kStart + 1s);
    watch.request_received(id);
    watch.request_completed(id, kStart + 30s);
  };
  const std::vector<Case> cases = {
      {"headers awaited, at the deadline", nothing, 10s, false},
      {"headers awaited, past the deadline", nothing, 10s + 1ms, true},
      {"body after headers, past the header deadline", headers_at_5s, 15s + 1ms, false},
      {"body after headers, at its deadline", headers_at_5s, 25s, false},
      {"body after headers, past its deadline", headers_at_5s, 25s + 1ms, true},
      {"request being answered, long after", answering, 1000s, false},
      {"next request awaited, within the deadline from the last", next_request_at_30s, 40s, false},
      {"next request awaited, past the deadline from the last", next_request_at_30s, 40s + 1ms, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConnectionWatch watch(limits());
    Pair pair;
    const auto id = watch.opened(pair.server_end(), nullptr, kStart);
    c.steps(watch, id);
    EXPECT_EQ(watch.sweep(kStart + c.swept_at), c.shut ? 1u : 0u);
    EXPECT_EQ(pair.shut(), c.shut);
    EXPECT_EQ(watch.open_count(), c.shut ? 0u : 1u);
    // A connection already shut down is not counted again.
    if (c.shut) {
      EXPECT_EQ(watch.sweep(kStart + c.swept_at + 1000s), 0u);
    }
    watch.closed(id);
    EXPECT_EQ(watch.open_count(), 0u);
  }
}

TEST(ConnectionWatch, NearTheLimitTheGroupsLongestWaitingConnectionIsShed) {
  ConnectionWatch watch(limits(3));
  const char worker_a = 'a';
  const char worker_b = 'b';
  Pair busy, oldest, middle, newest, other_group, newcomer;
  // In group A: the longest-open connection is being answered, so it is not shed.
  const auto busy_id = watch.opened(busy.server_end(), &worker_a, kStart);
  watch.headers_received(busy_id, kStart);
  watch.request_received(busy_id);
  watch.opened(oldest.server_end(), &worker_a, kStart + 1s);
  const auto middle_id = watch.opened(middle.server_end(), &worker_a, kStart + 2s);
  // Group B has a connection waiting longer than any of A's, but its own share.
  watch.opened(other_group.server_end(), &worker_b, kStart - 5s);
  EXPECT_FALSE(oldest.shut());

  watch.opened(newest.server_end(), &worker_a, kStart + 3s);
  EXPECT_TRUE(oldest.shut());
  EXPECT_FALSE(busy.shut());
  EXPECT_FALSE(middle.shut());
  EXPECT_FALSE(newest.shut());
  EXPECT_FALSE(other_group.shut());
  EXPECT_EQ(watch.open_count(), 4u);

  // A connection that finished a request at 4 s waits from then: the one opened at 2 s
  // has waited longer.
  watch.request_completed(busy_id, kStart + 4s);
  watch.opened(newcomer.server_end(), &worker_a, kStart + 5s);
  EXPECT_TRUE(middle.shut());
  EXPECT_FALSE(busy.shut());
  EXPECT_FALSE(newcomer.shut());
  EXPECT_FALSE(other_group.shut());

  // Closing a shed connection leaves the count alone; closing a live one lowers it.
  watch.closed(middle_id);
  EXPECT_EQ(watch.open_count(), 4u);
  watch.closed(busy_id);
  EXPECT_EQ(watch.open_count(), 3u);
}

TEST(ConnectionWatch, NearTheLimitABodySentLongestIsShedBeforeNewerWaiters) {
  // Clients that send complete headers and then their body a byte at a time hold their
  // places as idle ones do; the one that has been sending longest goes first, and a
  // request being answered still stays.
  ConnectionWatch watch(limits(3));
  Pair answered, slow_body, idle, fresh_body, newcomer;
  const auto answered_id = watch.opened(answered.server_end(), nullptr, kStart);
  watch.headers_received(answered_id, kStart);
  watch.request_received(answered_id);
  const auto slow_id = watch.opened(slow_body.server_end(), nullptr, kStart + 1s);
  watch.headers_received(slow_id, kStart + 1s);
  watch.opened(idle.server_end(), nullptr, kStart + 5s);
  const auto fresh_id = watch.opened(fresh_body.server_end(), nullptr, kStart + 6s);
  watch.headers_received(fresh_id, kStart + 6s);
  EXPECT_TRUE(slow_body.shut());
  EXPECT_FALSE(answered.shut());
  EXPECT_FALSE(idle.shut());
  EXPECT_FALSE(fresh_body.shut());

  // Next the idle one, waiting since 5 s, before the body begun at 6 s.
  watch.opened(newcomer.server_end(), nullptr, kStart + 7s);
  EXPECT_TRUE(idle.shut());
  EXPECT_FALSE(fresh_body.shut());
  EXPECT_FALSE(answered.shut());
  EXPECT_FALSE(newcomer.shut());
}

}  // namespace
}  // namespace quillmere::test
