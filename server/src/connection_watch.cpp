// ConnectionWatch: see connection_watch.h.
#include "connection_watch.h"

#include <sys/socket.h>

#include <algorithm>
#include <string>

#include "log.h"

namespace quillmere::server {

namespace {

// A few sweeps within the shortest deadline, and at least four a second.
constexpr auto kLongestSweepInterval = std::chrono::milliseconds(250);

}  // namespace

ConnectionWatch::Id ConnectionWatch::opened(int fd, Group group, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  const Id id = next_id_++;
  entries_.emplace(id, Entry{fd, group, Phase::awaiting_headers, now});
  if (++live_[group] > limits_.shed_above) shed_longest_waiting(group);
  return id;
}

void ConnectionWatch::headers_received(Id id, Clock::time_point now) {
  enter(id, Phase::receiving_body, now);
}

void ConnectionWatch::request_received(Id id) { enter(id, Phase::answering, std::nullopt); }

void ConnectionWatch::request_completed(Id id, Clock::time_point now) {
  enter(id, Phase::awaiting_headers, now);
}

void ConnectionWatch::enter(Id id, Phase phase, std::optional<Clock::time_point> now) {
  std::lock_guard lock(mutex_);
  if (const auto found = entries_.find(id); found != entries_.end()) {
    found->second.phase = phase;
    if (now) found->second.since = *now;
  }
}

void ConnectionWatch::closed(Id id) {
  std::lock_guard lock(mutex_);
  const auto found = entries_.find(id);
  if (found == entries_.end()) return;
  if (!found->second.shut) --live_[found->second.group];
  entries_.erase(found);
}

std::size_t ConnectionWatch::sweep(Clock::time_point now) {
  std::lock_guard lock(mutex_);
  std::size_t count = 0;
  for (auto& [id, entry] : entries_) {
    if (entry.shut) continue;
    const bool late =
        (entry.phase == Phase::awaiting_headers && now - entry.since > limits_.header_deadline) ||
        (entry.phase == Phase::receiving_body && now - entry.since > limits_.body_deadline);
    if (late) {
      shut_down(entry);
      ++count;
    }
  }
  return count;
}

std::size_t ConnectionWatch::open_count() const {
  std::lock_guard lock(mutex_);
  std::size_t count = 0;
  for (const auto& [group, live] : live_) count += live;
  return count;
}

// The socket stays open (the transport owns it and closes it when it sees the client
// gone), so the descriptor cannot be reused while the entry exists: the transport
// reports the close, which removes the entry, before it closes the socket.
void ConnectionWatch::shut_down(Entry& entry) {
  ::shutdown(entry.fd, SHUT_RDWR);
  entry.shut = true;
  --live_[entry.group];
}

// Called with the lock held. A connection waiting for a request or still sending its
// body is shed, the one in that phase longest first: a client that sends its body a byte
// a second holds its place as surely as one that sends nothing, while an ordinary body
// arrives in milliseconds. One whose request is being answered is doing what the server
// is for and is left alone.
void ConnectionWatch::shed_longest_waiting(Group group) {
  Entry* longest = nullptr;
  for (auto& [id, entry] : entries_) {
    if (entry.shut || entry.group != group || entry.phase == Phase::answering) continue;
    if (!longest || entry.since < longest->since) longest = &entry;
  }
  if (!longest) return;
  shut_down(*longest);
  ++shed_since_report_;
}

void ConnectionWatch::start() {
  std::lock_guard lock(mutex_);
  if (watcher_.joinable()) return;
  stopping_ = false;
  watcher_ = std::thread([this] { run(); });
}

void ConnectionWatch::stop() {
  {
    std::lock_guard lock(mutex_);
    if (!watcher_.joinable()) return;
    stopping_ = true;
  }
  wake_.notify_all();
  watcher_.join();
}

void ConnectionWatch::run() {
  const Clock::duration interval = std::min<Clock::duration>(
      {kLongestSweepInterval, limits_.header_deadline / 4, limits_.body_deadline / 4});
  std::unique_lock lock(mutex_);
  while (!wake_.wait_for(lock, interval, [this] { return stopping_; })) {
    lock.unlock();
    const std::size_t late = sweep(Clock::now());
    lock.lock();
    const std::size_t shed = shed_since_report_;
    shed_since_report_ = 0;
    if (late == 0 && shed == 0) continue;
    lock.unlock();
    // One line per sweep at most, however many clients misbehave.
    if (late)
      log_line("http: closed " + std::to_string(late) + " connections past their request deadline");
    if (shed)
      log_line("http: shed " + std::to_string(shed) +
               " waiting connections near the connection limit");
    lock.lock();
  }
}

}  // namespace quillmere::server
