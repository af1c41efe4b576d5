// The log: see log.h.
#include "log.h"

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace quillmere::server {

namespace {

void write_all(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
    if (written <= 0) return;  // nowhere to log to; the server keeps running
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

// The writer wakes at this interval, or earlier when this much text is waiting, so that
// worker threads do not pay for a wake-up on every line.
constexpr auto kFlushInterval = std::chrono::milliseconds(20);
constexpr std::size_t kFlushSize = 64 * 1024;

struct RequestLog {
  std::mutex mutex;
  std::condition_variable ready;
  std::string pending;
  bool running = false;
  bool stopping = false;
  std::thread writer;

  void run() {
    std::string batch;
    std::unique_lock lock(mutex);
    while (true) {
      ready.wait_for(lock, kFlushInterval,
                     [this] { return stopping || pending.size() >= kFlushSize; });
      if (pending.empty()) {
        if (stopping) return;
        continue;
      }
      batch.swap(pending);
      lock.unlock();
      write_all(batch);
      batch.clear();
      lock.lock();
    }
  }
};

RequestLog& request_log() {
  static RequestLog log;
  return log;
}

}  // namespace

void log_line(std::string_view line) {
  RequestLog& log = request_log();
  {
    std::lock_guard lock(log.mutex);
    if (log.running) {
      log.pending.append(line).push_back('\n');
      if (log.pending.size() >= kFlushSize) log.ready.notify_one();
      return;
    }
  }
  std::string text(line);
  text.push_back('\n');
  write_all(text);
}

void start_request_log() {
  RequestLog& log = request_log();
  std::lock_guard lock(log.mutex);
  if (log.running) return;
  log.running = true;
  log.stopping = false;
  log.writer = std::thread([&log] { log.run(); });
}

void stop_request_log() {
  RequestLog& log = request_log();
  {
    std::lock_guard lock(log.mutex);
    if (!log.running) return;
    log.stopping = true;
  }
  log.ready.notify_one();
  log.writer.join();
  std::lock_guard lock(log.mutex);
  log.running = false;
}

}  // namespace quillmere::server
