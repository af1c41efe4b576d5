// Misbehaving loopback web servers for the network-fault tests.
#include "tests/support/hostile_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <utility>

namespace testing_support {

namespace {

// Runs a loopback server whose answers fail in a chosen way. The constructor binds the port and
// starts one accepting thread, which hands each connection to a thread of its own. That thread
// reads the request path, answers a served path properly and otherwise acts out the configured
// kind. Socket waits wake regularly to look at the shared stop flag, so the destructor can end and
// join every thread; the mutex guards the thread list and the recorded paths.
constexpr int kPollMs = 50;  // how often a serving thread looks at the stop flag

// Waits until the socket can be written or read (per `events`) or the stop flag is set; false
// when the peer went away or the server stops.
bool waitFor(int fd, short events, const std::atomic<bool>& stop) {
  while (!stop) {
    pollfd p{fd, events, 0};
    const int r = ::poll(&p, 1, kPollMs);
    if (r < 0) return false;
    if (r == 0) continue;
    // A hang-up alone is not a failure here: the following recv still gets pending bytes or the 0
    // that marks the end.
    if (p.revents & (POLLERR | POLLNVAL)) return false;
    return true;
  }
  return false;
}

}  // namespace

HostileServer::HostileServer(Options options, Served served) : options_(options), served_(std::move(served)) {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  // The port stays 0 in the bind, so the system picks a free one and getsockname reads it back. On
  // any failure port_ remains 0, which up() reports.
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
    return;
  if (options_.kind == Kind::Closed) {
    // Bound but never listening: the port is ours and refuses every connection.
    port_ = ntohs(a.sin_port);
    return;
  }
  if (::listen(listener_, 64) != 0) return;
  port_ = ntohs(a.sin_port);
  acceptor_ = std::thread([this] { acceptLoop(); });
}

HostileServer::~HostileServer() {
  stop_ = true;
  // The acceptor goes first, so no serving thread can be added after the list is taken.
  if (acceptor_.joinable()) acceptor_.join();
  std::vector<std::thread> servers;
  {
    std::lock_guard lock(m_);
    // Joining happens outside the lock, because a serving thread needs the same mutex to record
    // its path.
    servers.swap(servers_);
  }
  for (auto& t : servers) t.join();
  if (listener_ >= 0) ::close(listener_);
}

void HostileServer::acceptLoop() {
  while (!stop_) {
    if (!waitFor(listener_, POLLIN, stop_)) continue;
    const int client = ::accept(listener_, nullptr, nullptr);
    if (client < 0) continue;
    ++connections_;
    std::lock_guard lock(m_);
    servers_.emplace_back([this, client] {
      serve(client);
      ::close(client);
    });
  }
}

bool HostileServer::sendAll(int client, const char* data, size_t size) {
  while (size > 0) {
    if (!waitFor(client, POLLOUT, stop_)) return false;
    // MSG_NOSIGNAL turns a vanished client into an error instead of a process-ending signal.
    // MSG_DONTWAIT permits partial sends, so a full buffer leads back to the wait and its stop
    // check.
    const ssize_t n = ::send(client, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (n <= 0) return false;  // the client hung up
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

int HostileServer::requestsFor(const std::string& path) const {
  std::lock_guard lock(m_);
  return static_cast<int>(std::count(paths_.begin(), paths_.end(), path));
}

std::string HostileServer::readRequestPath(int client) {
  std::string head;
  char in[4096];
  while (head.find("\r\n") == std::string::npos && head.size() < sizeof in) {
    if (!waitFor(client, POLLIN, stop_)) break;
    // The shrinking limit keeps the head within 4096 bytes, even when no line end arrives.
    const ssize_t n = ::recv(client, in, sizeof in - head.size(), MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (n <= 0) break;
    head.append(in, static_cast<size_t>(n));
  }
  // "METHOD PATH?QUERY HTTP/1.1"
  const size_t from = head.find(' ');
  // For "GET /a?b=1 HTTP/1.1", from is 3 and to is 6, giving "/a".
  const size_t to = from == std::string::npos ? from : head.find_first_of(" ?\r", from + 1);
  std::string path = to == std::string::npos ? std::string() : head.substr(from + 1, to - from - 1);
  std::lock_guard lock(m_);
  // Recorded before any answer is sent, so a client holding its answer is already counted by
  // requestsFor.
  paths_.push_back(path);
  return path;
}

void HostileServer::serve(int client) {
  // Read the request first, so that the client is waiting for the answer.
  const std::string path = readRequestPath(client);
  // The map is not changed after construction, so serving threads look it up without the lock.
  if (auto it = served_.find(path); it != served_.end()) {
    const std::string answer =
        "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(it->second.size()) +
        "\r\nConnection: close\r\n\r\n" + it->second;
    sendAll(client, answer.data(), answer.size());
    return;
  }
  char in[4096];

  switch (options_.kind) {
    case Kind::Closed:
      return;
    case Kind::Plain: {
      const std::string answer = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
      sendAll(client, answer.data(), answer.size());
      return;
    }
    case Kind::Silent:
      // Keep reading until the client gives up or the server stops.
      while (waitFor(client, POLLIN, stop_))
        if (::recv(client, in, sizeof in, MSG_DONTWAIT) == 0) return;
      return;
    case Kind::Drip: {
      const std::string answer =
          "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 64\r\nConnection: close\r\n\r\n" +
          std::string(64, 'x');
      auto next = std::chrono::steady_clock::now();
      for (char c : answer) {
        while (!stop_ && std::chrono::steady_clock::now() < next) {
          pollfd p{client, POLLIN, 0};
          (void)::poll(&p, 1, kPollMs);  // paced by the wall clock: this is the slow peer
        }
        if (stop_ || !sendAll(client, &c, 1)) return;
        bodyBytes_ += 1;
        // Deadlines advance from the previous deadline, not from now, so delays do not add up. The
        // 84 header bytes are paced too: all 148 bytes take about 147 seconds.
        next += std::chrono::seconds(1);
      }
      return;
    }
    case Kind::Flood: {
      std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n";
      // Without a length, only the closing connection marks the end of the body.
      if (options_.announce) head += "Content-Length: " + std::to_string(options_.floodBytes) + "\r\n";
      head += "\r\n";
      if (!sendAll(client, head.data(), head.size())) return;
      std::string chunk;
      for (int i = 0; i < 64 * 1024; ++i) chunk += (i % 7 == 3) ? ';' : static_cast<char>('!' + (i * 31) % 90);
      for (size_t sent = 0; sent < options_.floodBytes;) {
        // The last piece is cut to fit: 100000 bytes go as 65536 and then 34464.
        const size_t n = std::min(chunk.size(), options_.floodBytes - sent);
        if (!sendAll(client, chunk.data(), n)) return;
        sent += n;
        bodyBytes_ += n;
      }
      return;
    }
    case Kind::Garbage: {
      std::string noise;
      // 131 is odd, so every run of 256 bytes holds each byte value once, starting 7, 138, 13.
      for (int i = 0; i < 4096; ++i) noise += static_cast<char>((i * 131 + 7) % 256);
      sendAll(client, noise.data(), noise.size());
      return;
    }
  }
}

}  // namespace testing_support
