// The writer thread of durable whole-file writes (see file_writer.h).
#include "engine/file_writer.h"

#include <cerrno>
#include <memory>
#include <system_error>
#include <utility>

namespace engine {

FileWriter::FileWriter(Mode mode) : mode_(mode) {
  if (mode_ != Mode::Background) return;
  try {
    thread_ = std::thread([this] { work(); });
  } catch (const std::system_error&) {
    // No thread can be started (the system is out of threads or memory): every write is
    // done at once on the caller's thread, as an inline writer does, rather than queued for
    // a thread that is not there.
    mode_ = Mode::Inline;
  }
}

FileWriter::~FileWriter() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();  // the thread empties the queue before it ends
}

void FileWriter::write(std::filesystem::path file, std::string content, std::filesystem::perms permissions, Done done,
                       IfExists ifExists) {
  Job job{std::move(file), std::move(content), permissions, ifExists, {}, {}};
  if (done) job.done.push_back(std::move(done));
  queue(std::move(job));
}

void FileWriter::perform(std::function<bool()> work, Done done) {
  Job job{{}, {}, kSharedFile, IfExists::Replace, std::move(work), {}};
  if (done) job.done.push_back(std::move(done));
  queue(std::move(job));
}

void FileWriter::queue(Job job) {
  if (mode_ == Mode::Inline && persist_) {
    // Done in the file system; the completion waits until the platform says the file has
    // reached its storage (a failure there fails the write).
    {
      std::lock_guard lock(mutex_);
      ++persisting_;
    }
    auto finished = std::make_shared<Finished>(run(job));
    persist_([this, finished](bool ok) {
      if (!ok && finished->ok) *finished = Finished{std::move(finished->done), false, EIO};
      std::lock_guard lock(mutex_);
      --persisting_;
      finished_.push_back(std::move(*finished));
      anyFinished_.store(true, std::memory_order_release);
    });
    return;
  }
  if (mode_ == Mode::Inline) {
    Finished f = run(job);
    for (auto& d : f.done) d(f.ok, f.error);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    if (!queue_.empty() && job.replaces() && queue_.back().replaces() && queue_.back().file == job.file &&
        queue_.back().permissions == job.permissions) {
      // The last write queued is of the same file and has not started: it takes the newer
      // content, and both completions run when it is done.
      Job& last = queue_.back();
      last.content = std::move(job.content);
      for (auto& d : job.done) last.done.push_back(std::move(d));
      return;
    }
    queue_.push_back(std::move(job));
  }
  wake_.notify_one();
}

std::optional<std::string> FileWriter::pendingContent(const std::filesystem::path& file) const {
  std::lock_guard lock(mutex_);
  for (auto it = queue_.rbegin(); it != queue_.rend(); ++it)
    if (it->replaces() && it->file == file) return it->content;
  if (running_ && running_->replaces() && running_->file == file) return running_->content;
  return std::nullopt;
}

void FileWriter::deliver() {
  // Most frames have nothing to deliver: they see the flag clear and take no lock. A write
  // that finishes just after the look is delivered by the next frame.
  if (!anyFinished_.load(std::memory_order_acquire)) return;
  std::vector<Finished> finished;
  {
    std::lock_guard lock(mutex_);
    finished = std::exchange(finished_, {});
    anyFinished_.store(false, std::memory_order_relaxed);
  }
  for (auto& f : finished)
    for (auto& d : f.done) d(f.ok, f.error);
}

void FileWriter::flush() {
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      idle_.wait(lock, [this] { return queue_.empty() && !running_; });
      if (finished_.empty()) return;
    }
    deliver();  // a completion may ask for another write: wait for that one too
  }
}

bool FileWriter::persisted() const {
  std::lock_guard lock(mutex_);
  return queue_.empty() && !running_ && persisting_ == 0;
}

void FileWriter::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, and every write is done
    running_ = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    Finished f = run(*running_);
    lock.lock();
    running_.reset();
    finished_.push_back(std::move(f));
    anyFinished_.store(true, std::memory_order_release);
    if (queue_.empty()) idle_.notify_all();
  }
}

FileWriter::Finished FileWriter::run(Job& job) {
  errno = 0;
  const bool ok = job.work ? job.work() : writeFileDurably(job.file, job.content, job.permissions, job.ifExists);
  const int error = ok ? 0 : errno;
  return Finished{std::move(job.done), ok, error};
}

}  // namespace engine
