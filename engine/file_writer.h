// Durable whole-file writes off the main thread: the stores of the player's data (the
// preferences, the level file) hand their content here and a writer thread puts it on disk
// with writeFileDurably (assets.h), so that a frame never waits for the disk.
//
// What callers can rely on:
// - Order: writes reach the disk in the order they were asked, across files as well. A write
//   asked while the last one queued is for the same file and has not started replaces that
//   one's content (the states on disk are then a subset of those asked, still in order).
// - Durability: when flush() returns, every write asked before it is on disk (or has failed).
//   The runtime flushes when it goes, the automation driver before each command, so a quit,
//   a crash after a driver's answer and the driver's own reads see every write.
// - Reading back: pendingContent() gives the content a file is about to get, so a reader in
//   the game never sees an older file than the one it wrote.
// - Completions run on the main thread, from deliver() (each frame) or flush(), in order.
// An inline writer does each write at once on the caller's thread and runs its completion
// before write() returns (tests, and a runtime given no writer); so does a background writer
// whose thread cannot be started.
#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets.h"

namespace engine {

class FileWriter {
 public:
  enum class Mode { Background, Inline };
  // The completion of a write: whether the file now holds it, and errno when not.
  using Done = std::function<void(bool ok, int error)>;

  explicit FileWriter(Mode mode = Mode::Background);
  // Every write asked is on disk before the writer goes; completions not yet delivered are
  // dropped (their owners may be gone).
  ~FileWriter();
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  void write(std::filesystem::path file, std::string content, std::filesystem::perms permissions = kSharedFile,
             Done done = {});
  // The content of the latest write of `file` not yet finished, if there is one.
  std::optional<std::string> pendingContent(const std::filesystem::path& file) const;
  // Runs the completions of the writes finished so far (main thread).
  void deliver();
  // Waits until every write asked so far has finished, then delivers; again while the
  // completions ask for more.
  void flush();

 private:
  struct Job {
    std::filesystem::path file;
    std::string content;
    std::filesystem::perms permissions;
    std::vector<Done> done;
  };
  struct Finished {
    std::vector<Done> done;
    bool ok;
    int error;
  };
  void work();
  static Finished run(Job& job);

  Mode mode_;  // Inline also when the thread could not be started
  mutable std::mutex mutex_;
  std::condition_variable wake_;  // the thread: a job or the end
  std::condition_variable idle_;  // flush: the queue ran dry
  std::deque<Job> queue_;
  std::optional<Job> running_;  // the job being written (its content stays readable)
  std::vector<Finished> finished_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace engine
