// The libcurl web client against a small HTTP server of the test's own on 127.0.0.1: bodies
// whatever the status, form POSTs in order and encoded, refused connections, completions
// only inside deliverCompleted() (also when one sends the next request), and a client
// destroyed with a request still in flight; and the main loop with the real client, which
// goes on running while a routine waits for a refused request. Every wait on the network has
// a time-out.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/platforms/desktop/web_curl.h"
#include "engine/runtime.h"
#include "engine/web.h"
#include "tests/support/test_runtime.h"

using engine::FormFields;
using engine::WebRequest;
using engine::WebResponse;

namespace {

// Bounds each single wait on a client's connection, not the whole request: a slow client that
// keeps sending gets a fresh five seconds for every read.
constexpr int kIoTimeoutMs = 5000;
constexpr double kIdleTimeoutSeconds = 10.0;

// One request as the server parsed it. The server's thread fills it, and tests see it only as a
// copy.
struct Received {
  std::string method;
  std::string path;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
};

// The handler builds this by position, as in {200, "", true} for a held request, so the order of
// the fields matters. `hold` is looked at before `endless`, and both leave `status` unused.
struct Reply {
  int status = 200;
  std::string body;
  bool hold = false;     // accept the request and never answer
  bool endless = false;  // send the body again and again, without a length, until the client goes
};

// One thread, one connection at a time, Connection: close.
class LoopbackServer {
 public:
  using Handler = std::function<Reply(const Received&)>;

  // The socket is bound and listening before the constructor returns, so url() is valid at once
  // and a client may connect before the thread first reaches accept. The thread starts last, when
  // the descriptors it polls exist.
  explicit LoopbackServer(Handler handler) : handler_(std::move(handler)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname() then reads back, so test
    // processes running side by side do not collide on a number.
    addr.sin_port = 0;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener_, 16) != 0)
      throw std::runtime_error("cannot listen on loopback");
    socklen_t len = sizeof addr;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    if (::pipe(stop_) != 0) throw std::runtime_error("pipe failed");
    thread_ = std::thread([this] { serve(); });
  }

  // One byte in the pipe ends the thread wherever it waits. Nobody reads that byte, so the pipe
  // stays readable and every later poll sees the stop too. The descriptors are closed only after
  // the join, since the thread uses them until then, and after it `held_` needs no lock.
  ~LoopbackServer() {
    char c = 0;
    (void)!::write(stop_[1], &c, 1);
    thread_.join();
    for (int fd : held_) ::close(fd);
    ::close(listener_);
    ::close(stop_[0]);
    ::close(stop_[1]);
  }

  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  std::vector<Received> received() const {
    std::lock_guard lock(m_);
    return received_;
  }

  // Waits until a request for `path` has arrived, at most `seconds`; whether it did.
  bool waitForRequest(const std::string& path, double seconds) const {
    std::unique_lock lock(m_);
    // The condition is tested before the first sleep, so a request that arrived before this call
    // counts as well. The path must match exactly.
    return arrived_.wait_for(lock, std::chrono::duration<double>(seconds), [&] {
      return std::any_of(received_.begin(), received_.end(), [&](const Received& r) { return r.path == path; });
    });
  }

  // Closes the connections held without an answer.
  void closeHeld() {
    std::lock_guard lock(m_);
    for (int fd : held_) ::close(fd);
    // Forgetting the descriptors keeps the destructor from closing them a second time, when their
    // numbers might already belong to something else.
    held_.clear();
  }

 private:
  // Waits for the descriptor or for the stop signal; false on stop or time-out.
  bool waitFor(int fd, int timeoutMs) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    if (::poll(fds, 2, timeoutMs) <= 0) return false;
    // Stop wins when both descriptors are ready. A hang-up counts as ready, so that the following
    // recv() reports the end of the connection instead of this wait being taken for a time-out.
    return !(fds[1].revents & POLLIN) && (fds[0].revents & (POLLIN | POLLHUP));
  }

  // Accepts, reads, records and answers one connection after another on the server's own thread. A
  // held request is put aside and the loop goes on, so it blocks nobody; an endless one occupies
  // the loop until its client goes or the server stops.
  void serve() {
    for (;;) {
      if (!waitFor(listener_, -1)) return;  // only the stop signal ends the wait
      int conn = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (conn < 0) continue;
      auto request = readRequest(conn);
      if (!request) {
        ::close(conn);
        continue;
      }
      // The handler runs on this thread and outside the lock, so anything it shares with a test
      // needs its own protection.
      Reply reply = handler_(*request);
      {
        // Recorded before any answer is sent: once a client has its response, received() is
        // certain to contain the request.
        std::lock_guard lock(m_);
        received_.push_back(*request);
      }
      arrived_.notify_all();
      if (reply.hold) {
        std::lock_guard lock(m_);
        // The connection now belongs to `held_`, and closeHeld() or the destructor closes it;
        // every other path through the loop closes it here.
        held_.push_back(conn);
        continue;
      }
      if (reply.endless) {
        streamEndlessly(conn, reply.body);
        ::close(conn);
        continue;
      }
      std::string out = "HTTP/1.1 " + std::to_string(reply.status) +
                        " Canned\r\nContent-Length: " + std::to_string(reply.body.size()) +
                        "\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n" + reply.body;
      size_t sent = 0;
      while (sent < out.size()) {
        // send() may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client that
        // has already gone into an error return; without it SIGPIPE could end the whole test
        // process.
        ssize_t n = ::send(conn, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
      }
      ::close(conn);
    }
  }

  // A server that never ends its answer: the body repeated until the client closes, or at
  // most 1 GiB, or the stop signal.
  void streamEndlessly(int conn, const std::string& piece) {
    const std::string head = "HTTP/1.1 200 Canned\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n";
    if (::send(conn, head.data(), head.size(), MSG_NOSIGNAL) <= 0) return;
    for (size_t sent = 0; sent < (size_t{1} << 30);) {
      pollfd fds[2] = {{conn, POLLOUT, 0}, {stop_[0], POLLIN, 0}};
      // Waits for room to write or for the stop signal. A client that stays connected but reads
      // nothing for kIoTimeoutMs ends the stream as well.
      if (::poll(fds, 2, kIoTimeoutMs) <= 0 || (fds[1].revents & POLLIN)) return;
      // Room for some bytes is not room for a whole 64 KiB piece. A blocking send could hang here,
      // deaf to the stop signal, so this one takes what fits. After a partial send the next round
      // starts the piece from its beginning again, which does not matter for a body of equal
      // characters.
      const ssize_t n = ::send(conn, piece.data(), piece.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0 && errno == EAGAIN) continue;
      if (n <= 0) return;
      sent += static_cast<size_t>(n);
    }
  }

  // Reads up to the blank line, splits the request line and headers, then reads as much body as
  // Content-Length announces. Gives nothing if the client closes early, a wait times out or the
  // server is stopping; serve() then drops the connection without recording it.
  std::optional<Received> readRequest(int conn) {
    std::string data;
    size_t headerEnd;
    // The search covers all the data on each round, so a blank line split between two reads is
    // still found.
    while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
      if (!readMore(conn, data)) return std::nullopt;
    }
    Received r;
    std::string head = data.substr(0, headerEnd);
    size_t lineEnd = head.find("\r\n");
    std::string requestLine = head.substr(0, lineEnd);
    // For "GET /hello HTTP/1.1" the spaces are at 3 and 10, so the method is the first 3
    // characters and the path the 6 from position 4.
    size_t sp1 = requestLine.find(' '), sp2 = requestLine.rfind(' ');
    r.method = requestLine.substr(0, sp1);
    r.path = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
    size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
    while (pos < head.size()) {
      size_t end = head.find("\r\n", pos);
      // `head` was cut before the blank line, so its last header has no line ending of its own.
      if (end == std::string::npos) end = head.size();
      std::string line = head.substr(pos, end - pos);
      size_t colon = line.find(':');
      if (colon != std::string::npos) {
        std::string name = line.substr(0, colon);
        // Header names are case-insensitive in HTTP; one spelling lets the lookups below and in
        // the tests use a plain key. A name sent twice keeps its last value.
        std::transform(name.begin(), name.end(), name.begin(), ::tolower);
        size_t v = line.find_first_not_of(' ', colon + 1);
        r.headers[name] = v == std::string::npos ? "" : line.substr(v);
      }
      pos = end + 2;
    }
    // Without a Content-Length the request is taken to have no body, as with a GET.
    size_t length = r.headers.count("content-length") ? std::stoul(r.headers["content-length"]) : 0;
    // The read that completed the headers may already have brought part of the body or all of it.
    // The 4 skips the blank line's own characters.
    r.body = data.substr(headerEnd + 4);
    while (r.body.size() < length) {
      if (!readMore(conn, r.body)) return std::nullopt;
    }
    return r;
  }

  bool readMore(int conn, std::string& data) {
    if (!waitFor(conn, kIoTimeoutMs)) return false;
    char buf[4096];
    ssize_t n = ::recv(conn, buf, sizeof buf, 0);
    // Zero means that the client closed its side. Callers ask only while bytes are missing, so
    // that is a failure like any other.
    if (n <= 0) return false;
    data.append(buf, static_cast<size_t>(n));
    return true;
  }

  Handler handler_;
  int listener_ = -1;
  // The read end is polled beside every socket wait; the destructor writes to the other end.
  int stop_[2] = {-1, -1};
  uint16_t port_ = 0;
  std::thread thread_;
  // Descriptors owned by the server, filled by its thread and emptied by the test's, under `m_`.
  std::vector<int> held_;
  // Guards `received_` and `held_`. Mutable so that the const queries can lock it.
  mutable std::mutex m_;
  mutable std::condition_variable arrived_;  // a request was received
  std::vector<Received> received_;
};

// A loopback port with nothing listening on it.
int closedPort() {
  // The system picks a free port for a socket that never listens, and the socket is closed before
  // the number is returned.
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(s);
  return ntohs(addr.sin_port);
}

// Each test gets a fresh server and client. Tests follow one pattern: send, waitIdle() until the
// network part is over, then deliverCompleted() to run the completions. The client is declared
// after the server and so is destroyed first, while the server is still there.
class WebClientTest : public testing::Test {
 protected:
  void SetUp() override {
    // A proxy from the environment would take loopback requests elsewhere.
    for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
      ::unsetenv(name);
    client = engine::makeCurlWebClient();
  }

  // Sends and collects the response in `out`.
  void send(WebRequest request, std::vector<WebResponse>& out) {
    // `out` is held by reference until the completion runs, so it must outlive the delivery.
    // Completions run inside deliverCompleted() on the test's thread, so the vector needs no lock.
    client->send(std::move(request), [&out](WebResponse r) { out.push_back(std::move(r)); });
  }

  // Runs on the server's thread and keeps no state. "/size/" and "/echo/" are both 6 characters
  // long, so substr(6) leaves the argument: "/size/1000" answers 1000 bytes and "/echo/first"
  // answers "first".
  LoopbackServer server{[](const Received& r) -> Reply {
    if (r.path == "/hello") return {200, "hello, world"};
    if (r.path == "/missing") return {404, "no such page"};
    if (r.path == "/broken") return {500, "server trouble"};
    // The length must be given because the text contains zero bytes: without it the string would
    // end after the first 8 of its 16 bytes.
    if (r.path == "/picture") return {200, std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)};
    if (r.path == "/hold") return {200, "", true};
    if (r.path == "/endless") return {200, std::string(64 * 1024, 'x'), false, true};
    if (r.path.starts_with("/size/")) return {200, std::string(std::stoul(r.path.substr(6)), 'y')};
    if (r.path.starts_with("/echo/")) return {200, r.path.substr(6)};
    if (r.path == "/form") return {200, r.body};
    return {404, ""};
  }};
  std::unique_ptr<engine::WebClient> client;
};

// Checks the boundary between the two steps: waitIdle() finishes the transfer but runs nothing,
// and the request counts as in flight until deliverCompleted() has handed it over.
TEST_F(WebClientTest, CompletionsRunOnlyInsideDeliverCompleted) {
  std::vector<WebResponse> got;
  send(WebRequest::get(server.url("/hello")), got);
  EXPECT_EQ(client->inFlight(), 1);
  ASSERT_TRUE(client->waitIdle(kIdleTimeoutSeconds));
  // Finished, but not handed over yet: still counted, nothing ran.
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(client->inFlight(), 1);

  client->deliverCompleted();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(got[0].connected);
  EXPECT_EQ(got[0].status, 200);
  EXPECT_EQ(got[0].body, "hello, world");
  EXPECT_EQ(got[0].error, "");
  EXPECT_EQ(client->inFlight(), 0);
  client->deliverCompleted();
  EXPECT_EQ(got.size(), 1u);  // delivered once only
  EXPECT_EQ(server.received().at(0).method, "GET");
}

TEST_F(WebClientTest, PostSendsTheFieldsInOrderFormEncoded) {
  std::vector<WebResponse> got;
  // "zeta" comes before "alpha" so that a sorted form would be noticed. The values hold the
  // separators themselves, letters outside ASCII and nothing at all.
  FormFields form = {{"zeta", "1"}, {"alpha", "a b&c=d+e"}, {"isim", "Çağrı/ü?"}, {"empty", ""}};
  send(WebRequest::post(server.url("/form"), form), got);
  ASSERT_TRUE(client->waitIdle(kIdleTimeoutSeconds));
  client->deliverCompleted();

  // A space becomes %20 and a literal plus %2B, so the two cannot be confused. Letters outside
  // ASCII are encoded byte by byte from UTF-8, so Ç gives %C3%87, and an empty field keeps its
  // name and equals sign.
  const std::string expected = "zeta=1&alpha=a%20b%26c%3Dd%2Be&isim=%C3%87a%C4%9Fr%C4%B1%2F%C3%BC%3F&empty=";
  auto received = server.received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].method, "POST");
  EXPECT_EQ(received[0].headers["content-type"], "application/x-www-form-urlencoded");
  EXPECT_EQ(received[0].body, expected);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].body, expected);
}

TEST_F(WebClientTest, ErrorStatusesStillDeliverTheirBody) {
  struct Case {
    const char* path;
    long status;
    const char* body;
  };
  for (const Case& c : {Case{"/missing", 404, "no such page"}, Case{"/broken", 500, "server trouble"}}) {
    SCOPED_TRACE(c.path);
    std::vector<WebResponse> got;
    send(WebRequest::get(server.url(c.path)), got);
    ASSERT_TRUE(client->waitIdle(kIdleTimeoutSeconds));
    client->deliverCompleted();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].connected);
    EXPECT_EQ(got[0].status, c.status);
    EXPECT_EQ(got[0].body, c.body);
    // An error status sets an error text that names the status, although `connected` is true and
    // the body is kept. Callers therefore cannot take a non-empty error to mean that no answer
    // came.
    EXPECT_NE(got[0].error.find(std::to_string(c.status)), std::string::npos) << got[0].error;
  }
}

TEST_F(WebClientTest, AnImageBodyArrivesByteForByte) {
  std::vector<WebResponse> got;
  send(WebRequest::get(server.url("/picture")), got);
  ASSERT_TRUE(client->waitIdle(kIdleTimeoutSeconds));
  client->deliverCompleted();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].body, std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
}

// The limit is inclusive: 1000 bytes pass a limit of 1000 and 1001 fail. A failed answer has an
// empty body, `connected` false and an error that names the limit, while reached() stays true,
// which sets it apart from a refused connection.
TEST_F(WebClientTest, AnAnswerPastItsRequestsLimitFailsAndIsNotKept) {
  struct Case {
    const char* what;
    WebRequest request;
    bool delivered;
  };
  auto limited = [&](const std::string& path, size_t limit) {
    WebRequest r = WebRequest::get(server.url(path));
    r.maxBodyBytes = limit;
    return r;
  };
  const size_t small = WebRequest::kDefaultMaxBody;
  const std::string over = "/size/" + std::to_string(small + 1);
  const std::vector<Case> cases = {
      {"exactly at a request's own limit", limited("/size/1000", 1000), true},
      {"one byte over it", limited("/size/1001", 1000), false},
      {"a text at the default limit", WebRequest::get(server.url("/size/" + std::to_string(small))), true},
      {"a text over the default limit", WebRequest::get(server.url(over)), false},
      {"the same size for a picture, whose limit is larger",
       WebRequest::get(server.url(over), WebRequest::kPictureMaxBody), true},
      {"a form answer over the default limit", WebRequest::post(server.url(over), {{"a", "1"}}), false},
      // A server that never stops sending: failed at the limit, not after the time-out.
      {"an answer without end", WebRequest::get(server.url("/endless")), false},
      {"an answer without end, for a picture", WebRequest::get(server.url("/endless"), WebRequest::kPictureMaxBody),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<WebResponse> got;
    // Taken from the request itself, so each case expects its own limit in the error text, whether
    // set by hand, by default or for a picture.
    const size_t expected = c.request.maxBodyBytes;
    send(c.request, got);
    ASSERT_TRUE(client->waitIdle(kIdleTimeoutSeconds)) << "still running after the idle bound";
    client->deliverCompleted();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].connected, c.delivered) << got[0].error;
    EXPECT_TRUE(got[0].reached()) << "the server was reached, whatever it sent";
    if (c.delivered) {
      EXPECT_FALSE(got[0].body.empty());
    } else {
      EXPECT_TRUE(got[0].body.empty());
      EXPECT_NE(got[0].error.find(std::to_string(expected)), std::string::npos) << got[0].error;
    }
  }
}

TEST_F(WebClientTest, ARefusedConnectionCompletesEmptyAndNotConnected) {
  std::vector<WebResponse> got;
  send(WebRequest::get("http://127.0.0.1:" + std::to_string(closedPort()) + "/hello"), got);
  send(WebRequest::post("http://127.0.0.1:" + std::to_string(closedPort()) + "/form", {{"a", "1"}}), got);
  ASSERT_TRUE(client->waitIdle(kIdleTimeoutSeconds));
  client->deliverCompleted();
  ASSERT_EQ(got.size(), 2u);
  for (const auto& r : got) {
    EXPECT_FALSE(r.connected);
    // Both flags are false here, unlike an answer over its limit, where the server was reached.
    EXPECT_FALSE(r.reached());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.body, "");
    EXPECT_FALSE(r.error.empty());
  }
}

// A file address still goes through the normal path: it completes once, not connected and with no
// body, so a caller waiting for the completion is not left hanging.
TEST_F(WebClientTest, AddressesOtherThanWebOnesAreRefused) {
  std::vector<WebResponse> got;
  send(WebRequest::get("file:///etc/hostname"), got);
  ASSERT_TRUE(client->waitIdle(kIdleTimeoutSeconds));
  client->deliverCompleted();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_FALSE(got[0].connected);
  EXPECT_EQ(got[0].body, "");
}

TEST_F(WebClientTest, ACompletionCanSendTheNextRequest) {
  std::vector<std::string> bodies;
  client->send(WebRequest::get(server.url("/echo/first")), [&](WebResponse r) {
    bodies.push_back(r.body);
    // Sent from inside deliverCompleted(). Its completion must wait for a later delivery, even if
    // the answer comes quickly. The inner lambda refers to the test's own `bodies`, not to the
    // outer lambda, which may be gone by then.
    client->send(WebRequest::get(server.url("/echo/second")), [&](WebResponse r2) { bodies.push_back(r2.body); });
  });
  ASSERT_TRUE(client->waitIdle(kIdleTimeoutSeconds));
  client->deliverCompleted();
  EXPECT_EQ(bodies, std::vector<std::string>{"first"});
  EXPECT_EQ(client->inFlight(), 1);  // the second one

  ASSERT_TRUE(client->waitIdle(kIdleTimeoutSeconds));
  client->deliverCompleted();
  EXPECT_EQ(bodies, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(client->inFlight(), 0);
}

TEST_F(WebClientTest, ManyRequestsAtOnceAllCompleteWithTheirOwnBody) {
  std::map<int, std::string> bodies;
  constexpr int kRequests = 20;
  // The completions may run in any order, so each body is filed under its request's number. `i` is
  // captured by value because the loop has moved on, and ended, before any completion runs.
  for (int i = 0; i < kRequests; ++i)
    client->send(WebRequest::get(server.url("/echo/" + std::to_string(i))),
                 [&bodies, i](WebResponse r) { bodies[i] = r.body; });
  EXPECT_EQ(client->inFlight(), kRequests);
  ASSERT_TRUE(client->waitIdle(kIdleTimeoutSeconds));
  client->deliverCompleted();
  ASSERT_EQ(bodies.size(), static_cast<size_t>(kRequests));
  for (int i = 0; i < kRequests; ++i) EXPECT_EQ(bodies[i], std::to_string(i));
}

// Requests held by a server that never answers (a stalled network) hold up no other request:
// every request is under way at once, so one sent after them reaches the server and is
// answered while they wait.
TEST_F(WebClientTest, RequestsHeldByAStalledServerHoldUpNoOther) {
  constexpr int kHeld = 8;
  std::vector<WebResponse> held, after;
  for (int i = 0; i < kHeld; ++i) send(WebRequest::get(server.url("/hold")), held);
  send(WebRequest::get(server.url("/echo/after")), after);
  ASSERT_TRUE(server.waitForRequest("/echo/after", kIdleTimeoutSeconds))
      << "the request sent after the held ones did not reach the server while they were held";
  // The server gives up on the held ones: every request ends.
  server.closeHeld();
  ASSERT_TRUE(client->waitIdle(kIdleTimeoutSeconds));
  client->deliverCompleted();
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].body, "after");
  ASSERT_EQ(held.size(), static_cast<size_t>(kHeld));
  // A connection that was accepted but closed before any answer is reported as not connected.
  for (const WebResponse& r : held) EXPECT_FALSE(r.connected) << "closed without an answer";
}

// Destroying the client must neither run the completion, which refers to locals of its owner, nor
// wait for an answer that will not come.
TEST_F(WebClientTest, DestroyingTheClientAbandonsARequestInFlight) {
  bool ran = false;
  client->send(WebRequest::get(server.url("/hold")), [&](WebResponse) { ran = true; });
  // The server holds the request: the client is not idle, and says so when the wait ends.
  EXPECT_FALSE(client->waitIdle(0.3));
  EXPECT_EQ(client->inFlight(), 1);

  auto before = std::chrono::steady_clock::now();
  client.reset();
  auto took = std::chrono::steady_clock::now() - before;
  EXPECT_FALSE(ran);
  // Well under libcurl's own time-outs: the workers are woken, not waited out.
  EXPECT_LT(took, std::chrono::seconds(5));
}

// A component that asks the network from a routine while the loop runs its frames.
class Asker : public engine::Component {
 public:
  // Asks for onFrame(), whose count of frames shows whether the loop kept running while the
  // routines waited.
  Asker() { enableHook(Hook::Frame); }
  const char* typeName() const override { return "Asker"; }
  void onFrame(double) override { ++frames; }
  // The address is taken by value so that it lives in the coroutine's own frame; a reference could
  // dangle once the caller's expression has ended.
  engine::Routine ask(std::string url) {
    answer = co_await engine::fetch(WebRequest::get(std::move(url)));
    answered = true;
  }
  engine::Routine waitHalfASecond() {
    co_await engine::waitSeconds(0.5);
    waited = true;
  }

  int frames = 0;
  bool answered = false;
  bool waited = false;
  WebResponse answer;
};

// Runs two routines at once, one waiting for a refused request and one for time, to show that a
// failed request resumes its routine and stops neither the other nor the frames.
TEST(WebInTheLoop, ARefusedRequestResumesItsRoutineEmptyAndTheLoopRunsOn) {
  // This test does not use the fixture, so it clears the proxy settings itself.
  for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) ::unsetenv(name);
  testing_support::TestRuntimeOptions options;
  options.web = engine::makeCurlWebClient();
  testing_support::TestRuntime t(std::move(options));
  // As in a scripted run: each frame waits (bounded) for the requests in flight.
  t->setWebWait(kIdleTimeoutSeconds);
  Asker* asker = nullptr;
  // `asker` is set when the scene is built, so the routines can start only after loadScene(). The
  // runtime owns the component; the pointer is only borrowed.
  t->registerScene("Ask", [&](engine::Runtime& rt) { asker = &rt.create("asker").add<Asker>(); });
  t->loadScene("Ask");
  const std::string url = "http://127.0.0.1:" + std::to_string(closedPort()) + "/list";
  asker->startRoutine(asker->ask(url));
  asker->startRoutine(asker->waitHalfASecond());
  EXPECT_FALSE(asker->answered);  // the answer comes back on the main loop only

  // One frame is enough: it waits for the refusal, delivers it and resumes the routine.
  t.frames(1);
  ASSERT_TRUE(asker->answered);
  EXPECT_FALSE(asker->answer.connected);
  EXPECT_EQ(asker->answer.body, "");
  auto sent = t.takeRequests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].url, url);

  t.advance(1.0);
  // One frame from frames(1) and 60 from advancing one second at 60 frames a second.
  EXPECT_EQ(asker->frames, 61);
  EXPECT_TRUE(asker->waited);
  EXPECT_EQ(t->web().inFlight(), 0);
}

}  // namespace
