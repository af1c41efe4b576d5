// The test HTTP client; see http_client.h.
#include "http_client.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace quillmere::test {

namespace {

using Clock = std::chrono::steady_clock;

// Sends one request over a fresh loopback connection and collects the answer until the server
// closes. post_form(), post() and get() build the request text, and exchange() passes it to
// exchange_raw() and parses what came back. The sockets are non-blocking, so all waiting happens
// in wait_for(), which measures each poll() against a fixed deadline. Failure travels up as -1
// from the connect functions and as an empty optional from the exchanges.
int remaining_ms(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  // Never negative, because poll() takes a negative timeout as waiting without end; less than a
  // millisecond left counts as 0.
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

bool wait_for(int fd, short events, Clock::time_point deadline) {
  while (true) {
    pollfd entry{fd, events, 0};
    // The time left is worked out afresh on each turn, so interruptions by signals cannot stretch
    // the wait.
    const int ready = poll(&entry, 1, remaining_ms(deadline));
    if (ready > 0) return true;
    if (ready == 0) return false;
    if (errno != EINTR) return false;
  }
}

std::optional<HttpResponse> parse_response(const std::string& raw) {
  const std::size_t end_of_head = raw.find("\r\n\r\n");
  if (end_of_head == std::string::npos || raw.compare(0, 5, "HTTP/") != 0) return std::nullopt;
  HttpResponse response;
  const std::size_t space = raw.find(' ');
  // In "HTTP/1.1 200 OK" the space is at 8, so the three digits take 9 to 11 and the head must
  // reach at least 12.
  if (space == std::string::npos || space + 4 > end_of_head) return std::nullopt;
  response.status = std::stoi(raw.substr(space + 1, 3));
  std::size_t line_start = raw.find("\r\n") + 2;
  // The last header line ends exactly at end_of_head, so line_start then lands two past it and the
  // loop stops.
  while (line_start < end_of_head) {
    const std::size_t line_end = raw.find("\r\n", line_start);
    const std::string line = raw.substr(line_start, line_end - line_start);
    const std::size_t colon = line.find(':');
    if (colon != std::string::npos) {
      std::string name = line.substr(0, colon);
      for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      std::size_t value_start = colon + 1;
      while (value_start < line.size() && line[value_start] == ' ') ++value_start;
      // A header that appears twice keeps its last value.
      response.headers[name] = line.substr(value_start);
    }
    line_start = line_end + 2;
  }
  response.body = raw.substr(end_of_head + 4);
  const std::string length = response.header("content-length");
  // Without a Content-Length the body is taken as whatever arrived before the close; with one, a
  // cut-off answer is rejected.
  if (!length.empty() && std::stoul(length) != response.body.size()) return std::nullopt;
  return response;
}

}  // namespace

int connect_loopback(std::uint16_t port, std::chrono::milliseconds timeout) {
  return connect_loopback_from(nullptr, port, timeout);
}

int connect_loopback_from(const char* source, std::uint16_t port, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (source) {
    sockaddr_in local{};
    local.sin_family = AF_INET;
    if (inet_pton(AF_INET, source, &local.sin_addr) != 1 ||
        bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
      close(fd);
      return -1;
    }
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    if (errno != EINPROGRESS || !wait_for(fd, POLLOUT, deadline)) {
      close(fd);
      return -1;
    }
    int error = 0;
    socklen_t length = sizeof error;
    getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
    if (error != 0) {
      close(fd);
      return -1;
    }
  }
  const int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  return fd;
}

std::optional<std::string> exchange_raw(std::uint16_t port, std::string_view raw, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  const int fd = connect_loopback(port, timeout);
  if (fd < 0) return std::nullopt;
  std::string_view rest = raw;
  bool ok = true;
  while (ok && !rest.empty()) {
    const ssize_t sent = send(fd, rest.data(), rest.size(), MSG_NOSIGNAL);
    if (sent > 0) {
      rest.remove_prefix(static_cast<std::size_t>(sent));
    } else if (sent < 0 && (errno == EAGAIN || errno == EINTR)) {
      ok = wait_for(fd, POLLOUT, deadline);
    } else {
      // The server may answer and close before reading everything (a refused body):
      // stop sending and read what it said.
      break;
    }
  }
  std::string received;
  char buffer[16384];
  while (ok) {
    if (!wait_for(fd, POLLIN, deadline)) {
      ok = false;
      break;
    }
    const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    if (got > 0) {
      received.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0) {
      break;
    } else if (errno != EAGAIN && errno != EINTR) {
      // A reset after the answer arrived still leaves a usable answer.
      break;
    }
  }
  close(fd);
  if (!ok) return std::nullopt;
  return received;
}

std::optional<HttpResponse> exchange(std::uint16_t port, std::string_view raw, std::chrono::milliseconds timeout) {
  const auto received = exchange_raw(port, raw, timeout);
  if (!received) return std::nullopt;
  return parse_response(*received);
}

std::optional<HttpResponse> post(std::uint16_t port, std::string_view path, std::string_view body,
                                 std::string_view content_type, std::chrono::milliseconds timeout) {
  std::string request = "POST " + std::string(path) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  if (!content_type.empty()) request += "Content-Type: " + std::string(content_type) + "\r\n";
  request += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
  request += body;
  return exchange(port, request, timeout);
}

std::optional<HttpResponse> post_form(std::uint16_t port, std::string_view path, const Fields& fields) {
  return post(port, path, wire::encodeForm(fields));
}

std::optional<HttpResponse> get(std::uint16_t port, std::string_view target, std::chrono::milliseconds timeout) {
  return exchange(port, "GET " + std::string(target) + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n",
                  timeout);
}

}  // namespace quillmere::test
