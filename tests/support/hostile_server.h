// Web servers on a free loopback port that misbehave the ways a bad network does, for tests of
// the game's web traffic through the real web client: one that takes connections and never
// answers, one that drips its answer a byte a second, one that floods an answer far past any
// limit, one that answers bytes that are not HTTP, and a port where nothing listens. Paths
// given as `served` are answered properly whatever the kind (a player signed in, a catalogue),
// so that one part of the game can meet the fault while the others work; a Plain server only
// answers those and 404 to the rest. Each connection is served on its own thread; everything
// stops when the object goes.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class HostileServer {
 public:
  enum class Kind {
    Closed,   // the port was taken and let go: connections are refused
    Silent,   // accepts and reads, never answers
    Drip,     // answers a valid 200 header and body one byte a second
    Flood,    // a 200 header, then `floodBytes` bytes (the length announced when `announce`)
    Garbage,  // bytes that are not HTTP, then the connection closes
    Plain,    // a well-behaved server: the served paths, and 404 for any other
  };
  struct Options {
    Kind kind = Kind::Silent;
    size_t floodBytes = 100u * 1024 * 1024;
    bool announce = false;
  };
  // Path (without the query) -> the body of a proper 200 answer; not for Closed.
  using Served = std::map<std::string, std::string>;

  explicit HostileServer(Options options, Served served = {});
  ~HostileServer();
  HostileServer(const HostileServer&) = delete;
  HostileServer& operator=(const HostileServer&) = delete;

  // "127.0.0.1:PORT", for the game's server address.
  std::string base() const { return "127.0.0.1:" + std::to_string(port_); }
  bool up() const { return port_ != 0; }
  int connections() const { return connections_.load(); }
  // Body bytes handed to the network so far, over every connection (Flood, Drip).
  size_t bodyBytesSent() const { return bodyBytes_.load(); }
  // How many requests asked for `path` (without the query) so far.
  int requestsFor(const std::string& path) const;

 private:
  void acceptLoop();
  void serve(int client);
  bool sendAll(int client, const char* data, size_t size);
  // Reads the request's first line and gives its path without the query ("" when unreadable).
  std::string readRequestPath(int client);

  Options options_;
  Served served_;
  int listener_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::atomic<size_t> bodyBytes_{0};
  std::thread acceptor_;
  mutable std::mutex m_;
  std::vector<std::thread> servers_;
  std::vector<std::string> paths_;  // of every request read, in order
};

}  // namespace testing_support
