// The open connections and where each stands in its request, so that a client that
// keeps a connection busy without finishing a request cannot hold it for ever:
// - a request's headers must arrive within the header deadline, counted from the
//   connection's start or the end of its previous request, and its body within the body
//   deadline after the headers; the idle time-out alone cannot see a client that sends a
//   byte now and then;
// - when the open connections of one group near its limit, the one of that group that
//   has waited longest for a request, or been longest sending its body, is shed, so that
//   a new client still finds a place.
//   A group is the set of connections that share one limit; the transport's workers
//   share one limit, so it puts all of its connections in one group.
// A connection is "shed" by shutting its socket down; the transport then sees the
// client gone and closes it as usual. Time is handed in, so that the rules can be
// checked without waiting; the watcher thread passes the steady clock.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

namespace quillmere::server {

class ConnectionWatch {
 public:
  using Clock = std::chrono::steady_clock;
  using Id = std::uint64_t;

  struct Limits {
    Clock::duration header_deadline = std::chrono::seconds(10);
    Clock::duration body_deadline = std::chrono::seconds(20);
    // Above this many open connections in a group, each new one sheds the group's
    // longest-waiting one (for a request or for the rest of its body).
    std::size_t shed_above = 240;
  };

  explicit ConnectionWatch(Limits limits) : limits_(limits) {}
  ~ConnectionWatch() { stop(); }
  ConnectionWatch(const ConnectionWatch&) = delete;
  ConnectionWatch& operator=(const ConnectionWatch&) = delete;

  using Group = const void*;

  // A connection on socket `fd` of `group` has started; it now waits for a request's
  // headers.
  Id opened(int fd, Group group, Clock::time_point now);
  // Its request's headers are in; the body deadline runs.
  void headers_received(Id id, Clock::time_point now);
  // Its request is complete and being answered: no deadline until the answer is sent.
  void request_received(Id id);
  // Its answer is sent; it waits for the next request's headers.
  void request_completed(Id id, Clock::time_point now);
  void closed(Id id);

  // Shuts down every connection past its deadline; how many it shut down.
  std::size_t sweep(Clock::time_point now);

  // A thread that sweeps a few times a second and logs what it shut down.
  void start();
  void stop();

  // Connections not shut down, in all.
  std::size_t open_count() const;

 private:
  enum class Phase { awaiting_headers, receiving_body, answering };
  struct Entry {
    int fd;
    Group group;
    Phase phase;
    Clock::time_point since;  // when the current phase began
    bool shut = false;        // shut down, waiting for the transport to close it
  };

  // The connection's request has reached `phase`; its deadline counts from `now` when
  // the phase has one.
  void enter(Id id, Phase phase, std::optional<Clock::time_point> now);
  void shut_down(Entry& entry);
  void shed_longest_waiting(Group group);
  void run();

  const Limits limits_;
  mutable std::mutex mutex_;
  std::unordered_map<Id, Entry> entries_;
  Id next_id_ = 1;
  std::unordered_map<Group, std::size_t> live_;  // entries not yet shut down, by group
  std::size_t shed_since_report_ = 0;

  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread watcher_;
};

}  // namespace quillmere::server
