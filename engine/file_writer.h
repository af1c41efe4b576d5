// Durable whole-file writes off the main thread: the stores of the player's data (the
// preferences, the level file, the catalogue cache) hand their content here and a writer
// thread puts it on disk with writeFileDurably (storage.h), so that a frame never waits for the
// disk. Work that must read and write files together (the games key, the report counter)
// runs on the same thread as a task, in order with the writes.
//
// What callers can rely on:
// - Order: writes reach the disk in the order they were asked, across files as well. A write
//   asked while the last one queued is for the same file and has not started replaces that
//   one's content (the states on disk are then a subset of those asked, still in order).
//   A write that keeps an existing file (IfExists::Keep) and a task are never merged.
// - Durability: when flush() returns, every write asked before it is on disk (or has failed).
//   The runtime flushes when it goes, the automation driver before each command, so a quit,
//   a crash after a driver's answer and the driver's own reads see every write.
// - Reading back: pendingContent() gives the content a file is about to get, so a reader in
//   the game never sees an older file than the one it wrote.
// - Completions run on the main thread, from deliver() (each frame) or flush(), in order. A
//   frame with nothing finished takes no lock: deliver() looks at an atomic flag first.
// An inline writer does each write at once on the caller's thread and runs its completion
// before write() returns (tests, and a runtime given no writer); so does a background writer
// whose thread cannot be started.
// Where a written file lasts only once the platform carries it to its storage (the browser's
// files reach IndexedDB only when synced), the platform gives the writer that step
// (persistBy): each write and task is followed by it, and its completion runs from deliver()
// only once the step has reported. flush() cannot wait for the step (the browser's thread
// never blocks); persisted() says whether everything asked has reached the storage.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/storage.h"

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
             Done done = {}, IfExists ifExists = IfExists::Replace);
  // Runs `work` on the writer thread after every write and task asked before it; its result
  // (with errno when false) goes to `done` like a write's. The work must touch no state of the
  // main thread but what it hands over through its completion.
  void perform(std::function<bool()> work, Done done);
  // The content of the latest write of `file` not yet finished, if there is one (a write that
  // keeps an existing file is left out: the file may keep another content).
  std::optional<std::string> pendingContent(const std::filesystem::path& file) const;
  // Runs the completions of the writes finished so far (main thread).
  void deliver();
  // Waits until every write asked so far has finished, then delivers; again while the
  // completions ask for more.
  void flush();

  // The platform's step that carries written files to lasting storage: called with a function
  // to call once every file written before the call has got there (true) or could not (false).
  // To be set before the first write; inline writers only.
  using Persist = std::function<void(std::function<void(bool ok)> reached)>;
  void persistBy(Persist persist) { persist_ = std::move(persist); }
  // Every write and task asked so far has finished and, where a persist step is set, reached
  // lasting storage.
  bool persisted() const;

 private:
  struct Job {
    std::filesystem::path file;
    std::string content;
    std::filesystem::perms permissions;
    IfExists ifExists;
    std::function<bool()> work;  // a task instead of a write, when set
    std::vector<Done> done;
    bool replaces() const { return !work && ifExists == IfExists::Replace; }
  };
  struct Finished {
    std::vector<Done> done;
    bool ok;
    int error;
  };
  void work();
  void queue(Job job);
  static Finished run(Job& job);

  Mode mode_;  // Inline also when the thread could not be started
  mutable std::mutex mutex_;
  std::condition_variable wake_;  // the thread: a job or the end
  std::condition_variable idle_;  // flush: the queue ran dry
  std::deque<Job> queue_;
  std::optional<Job> running_;  // the job being written (its content stays readable)
  std::vector<Finished> finished_;
  // !finished_.empty(), set and cleared under the mutex and read without it by deliver().
  std::atomic<bool> anyFinished_{false};
  bool stopping_ = false;
  Persist persist_;
  int persisting_ = 0;  // writes done and not yet reported by the persist step
  std::thread thread_;
};

}  // namespace engine
