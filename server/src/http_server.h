// The HTTP transport on libmicrohttpd: an internal pool of a few threads, each with its
// own epoll loop, so that a slow or idle connection costs a socket and not a thread.
// It bounds the number of connections (in all and per client address), their idle time,
// the time a request may take to arrive and the size of request bodies, refuses requests
// whose body framing is ambiguous, hands complete requests to a handler and logs one line
// per request to stderr. A request that may wait (on a commit, or on the database) is
// answered from a task pool while its connection is suspended, so that the event loops
// go on serving the other connections; one the handler answers later by itself (a change
// the store commits in the background) is suspended until that answer comes, with no
// thread waiting for it.
#pragma once

#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "address_limit.h"
#include "connection_watch.h"
#include "reply.h"
#include "task_pool.h"

struct MHD_Daemon;

namespace quillmere::server {

struct HttpSettings {
  sockaddr_storage address{};  // where to listen; the port may be 0 for any free port
  unsigned threads = 4;
  // Open connections in all. Any worker thread may take a new one while the total is
  // below the limit, so a busy worker does not leave others idle at a fixed share.
  unsigned connection_limit = 1024;
  // Connections one client address may hold; 0 for no limit. Behind a load balancer
  // every client has the proxy's address: with `trusted_proxy` set (a numeric address),
  // the proxy's connections are not limited, and the limit counts the requests in flight
  // of the client its X-Forwarded-For header names; no other sender's header is read.
  unsigned per_address_limit = 256;
  std::string trusted_proxy;
  unsigned idle_timeout_seconds = 10;
  // A request's headers must be in within this time of the connection's start or of the
  // end of the previous request, its body within the second after the headers.
  std::chrono::milliseconds header_deadline{10'000};
  std::chrono::milliseconds body_deadline{20'000};
  std::size_t body_limit = 16 * 1024;
  std::chrono::seconds drain_limit{10};  // longest wait for requests in flight on stop
  // Threads that answer the requests that may wait; as many such requests can wait for
  // one commit at a time.
  unsigned waiting_threads = 128;
};

class HttpServer {
 public:
  using Handler = std::function<Reply(const Request&)>;
  // True for a request whose handler may wait; it is answered from the task pool.
  using WaitTest = std::function<bool(const Request&)>;
  // Starts a request that is answered later through the function it is given, from any
  // thread, exactly once; for the requests its test picks.
  using Answer = std::function<void(Reply)>;
  using LaterAnswer = std::function<void(const Request&, Answer)>;

  explicit HttpServer(const HttpSettings& settings);
  ~HttpServer();

  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds the listening socket, so that port() is known before serving starts. False,
  // with a reason in `error`, when the address cannot be bound.
  bool bind(std::string& error);
  // Starts serving on the bound socket; `handler` is called from the worker threads, or
  // from the task pool for the requests that `may_wait` picks. The requests that
  // `answers_later` picks go to `answer_later` instead, on the worker thread.
  bool start(Handler handler, std::string& error, WaitTest may_wait = {},
             WaitTest answers_later = {}, LaterAnswer answer_later = {});
  // Stops accepting, lets the requests in flight finish (up to the drain limit), then
  // closes every connection.
  void stop();

  std::uint16_t port() const { return port_; }

  // Called by the libmicrohttpd callbacks; not for other use.
  struct Callbacks;

 private:
  void begin_request();
  void end_request();
  void end_later_answer();

  HttpSettings settings_;
  Handler handler_;
  WaitTest may_wait_;
  WaitTest answers_later_;
  LaterAnswer answer_later_;
  // Requests whose later answer has not come yet; their connections are suspended, and the
  // daemon is not stopped before they are all answered.
  std::size_t later_answers_ = 0;
  std::mutex later_mutex_;
  std::condition_variable later_done_;
  TaskPool waiting_;
  MHD_Daemon* daemon_ = nullptr;
  int listener_ = -1;  // owned until the daemon takes it
  ConnectionWatch watch_;
  std::uint16_t port_ = 0;

  // False from the start of stop(): new connections are closed at once.
  std::atomic<bool> accepting_{true};
  std::atomic<unsigned> open_connections_{0};
  // With a trusted proxy: the places of the clients that connect directly (one per
  // connection) and of the clients the proxy names (one per request in flight).
  AddressLimit direct_clients_;
  AddressLimit proxied_clients_;
  // Requests between their headers and their completion; stop() waits for zero.
  std::atomic<std::size_t> in_flight_{0};
  std::mutex flight_mutex_;
  std::condition_variable flight_done_;
};

}  // namespace quillmere::server
