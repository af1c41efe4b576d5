// The log: see log.h.
#include "log.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "repeated_lines.h"

namespace quillmere::server {

namespace {

using Clock = std::chrono::steady_clock;

// An output that takes nothing for this long is blocked; a write gives its text up then.
constexpr auto kBlockedOutputLimit = std::chrono::seconds(1);
// An output that takes text, but slowly, is given this long at the end.
constexpr auto kFinalWriteLimit = std::chrono::seconds(5);
// A pipe takes a write of this size at once whenever it reports room, so a write never
// blocks past the wait for room.
constexpr std::size_t kWritePiece = 4096;

// Writes `text` to stderr; gives up when the output takes nothing for
// kBlockedOutputLimit, or at the time `give_up()` tells. What was not written. Pieces end
// at a line's end where they can, so that a text given up on leaves no half line behind.
template <typename GiveUp>
std::string_view write_out(std::string_view text, GiveUp give_up) {
  while (!text.empty()) {
    const auto now = Clock::now();
    const Clock::time_point end = give_up();
    if (now >= end) return text;
    const auto wait = std::min<Clock::duration>(kBlockedOutputLimit, end - now);
    pollfd entry{STDERR_FILENO, POLLOUT, 0};
    const int ready = poll(
        &entry, 1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(wait).count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (entry.revents & (POLLERR | POLLHUP | POLLNVAL))) return text;
    std::size_t piece = text.size();
    if (piece > kWritePiece) {
      const std::size_t line_end = text.rfind('\n', kWritePiece - 1);
      piece = line_end == std::string_view::npos ? kWritePiece : line_end + 1;
    }
    const ssize_t written = ::write(STDERR_FILENO, text.data(), piece);
    if (written < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return text;  // nowhere to log to; the server keeps running
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return text;
}

std::size_t count_lines(std::string_view text) {
  std::size_t lines = 0;
  for (const char ch : text) lines += ch == '\n';
  return lines;
}

// The writer wakes at this interval, or earlier when this much text is waiting, so that
// worker threads do not pay for a wake-up on every line.
constexpr auto kFlushInterval = std::chrono::milliseconds(20);
constexpr std::size_t kFlushSize = 64 * 1024;

struct RequestLog {
  std::mutex mutex;
  std::condition_variable ready;
  std::string pending;
  std::size_t writing = 0;  // size of the batch the writer holds
  std::size_t dropped = 0;  // lines not queued since the last report of them
  RepeatedLines repeats;    // the notices held back, with their counts
  bool running = false;
  bool stopping = false;
  Clock::time_point give_up = Clock::time_point::max();  // set when stopping
  std::thread writer;

  void run() {
    std::string batch;
    std::unique_lock lock(mutex);
    while (true) {
      ready.wait_for(lock, kFlushInterval,
                     [this] { return stopping || pending.size() >= kFlushSize; });
      // On the way out every count held back is due.
      for (const std::string& line :
           repeats.due(stopping ? Clock::time_point::max() : Clock::now())) {
        queue(line);
      }
      if (pending.empty() && dropped == 0) {
        if (stopping) return;
        continue;
      }
      const std::size_t reported = dropped;
      if (reported > 0) {
        batch =
            "log: " + std::to_string(reported) + " lines dropped while the output was blocked\n";
        dropped = 0;
      }
      const std::size_t report_size = batch.size();
      batch.append(pending);
      pending.clear();
      writing = batch.size();
      lock.unlock();
      // While serving, the writer waits for the output as long as it takes (new lines are
      // dropped meanwhile); when stopping, until the output stalls or the final limit.
      std::string_view rest = batch;
      while (!rest.empty()) {
        rest = write_out(rest, [this] { return give_up_time(); });
        if (!rest.empty() && stopping_now()) break;
      }
      // Pieces end at line ends, so the report went out whole or not at all; when not, what
      // it counted is still to be reported.
      std::size_t lost = count_lines(rest);
      if (reported > 0 && rest.size() > batch.size() - report_size) lost += reported - 1;
      batch.clear();
      lock.lock();
      writing = 0;
      dropped += lost;
      if (!rest.empty()) return;  // stopping, and the output is blocked
    }
  }

  // Called with the mutex held.
  void queue(std::string_view line) {
    // The batch being written counts too, so that the log never holds more than the bound.
    if (writing + pending.size() + line.size() >= kLogQueueLimit) {
      ++dropped;
      return;
    }
    pending.append(line).push_back('\n');
    if (pending.size() >= kFlushSize) ready.notify_one();
  }

  bool stopping_now() {
    std::lock_guard lock(mutex);
    return stopping;
  }
  Clock::time_point give_up_time() {
    std::lock_guard lock(mutex);
    return give_up;
  }
};

RequestLog& request_log() {
  static RequestLog log;
  return log;
}

}  // namespace

namespace {

enum class Repeats { logged, held_back };

void log_text(std::string_view line, Repeats repeats) {
  RequestLog& log = request_log();
  {
    std::lock_guard lock(log.mutex);
    if (log.running) {
      if (repeats == Repeats::held_back && !log.repeats.pass(line, Clock::now())) return;
      log.queue(line);
      return;
    }
  }
  std::string text(line);
  text.push_back('\n');
  const Clock::time_point give_up = Clock::now() + kFinalWriteLimit;
  write_out(text, [give_up] { return give_up; });
}

}  // namespace

void log_line(std::string_view line) { log_text(line, Repeats::logged); }

void log_notice(std::string_view line) { log_text(line, Repeats::held_back); }

void start_request_log() {
  RequestLog& log = request_log();
  std::lock_guard lock(log.mutex);
  if (log.running) return;
  log.running = true;
  log.stopping = false;
  log.give_up = Clock::time_point::max();
  log.dropped = 0;
  log.writer = std::thread([&log] { log.run(); });
}

void stop_request_log() {
  RequestLog& log = request_log();
  {
    std::lock_guard lock(log.mutex);
    if (!log.running) return;
    log.stopping = true;
    log.give_up = Clock::now() + kFinalWriteLimit;
  }
  log.ready.notify_one();
  log.writer.join();
  std::lock_guard lock(log.mutex);
  log.running = false;
  log.pending.clear();
}

}  // namespace quillmere::server
