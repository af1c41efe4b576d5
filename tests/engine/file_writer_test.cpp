// The writer thread of durable writes: what a flush guarantees, the order of completions and
// of the writes across files, reading back a write not yet on disk, failures, and that the
// writer does not go before its writes are on disk; tasks in order with the writes, writes
// that keep an existing file, and deliveries that lose no completion. (A kill in the middle of writes through
// the writer is in prefs_test.cpp.)
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets.h"
#include "engine/file_writer.h"
#include "tests/support/no_new_threads.h"
#include "tests/support/test_runtime.h"
#include "tests/support/writer_gate.h"

namespace fs = std::filesystem;
using engine::FileWriter;
using testing_support::TempDir;

namespace {

std::string onDisk(const fs::path& file) { return engine::readFile(file).value_or("<missing>"); }

// After a flush every write is on disk and every completion has run, in the order of the
// writes, on the thread that flushed; none runs before deliver() or flush() is called.
TEST(FileWriter, AFlushPutsEveryWriteOnDiskAndRunsTheCompletionsInOrderOnItsThread) {
  TempDir dir;
  FileWriter writer;
  std::vector<std::string> ran;
  std::vector<std::thread::id> threads;
  auto note = [&](std::string what) {
    return [&, what](bool ok, int) {
      ran.push_back(what + (ok ? "" : " failed"));
      threads.push_back(std::this_thread::get_id());
    };
  };
  writer.write(dir.path() / "a", "a1", engine::kSharedFile, note("a1"));
  writer.write(dir.path() / "b", "b1", engine::kSharedFile, note("b1"));
  writer.write(dir.path() / "a", "a2", engine::kSharedFile, note("a2"));
  writer.write(dir.path() / "a", "a3", engine::kSharedFile, note("a3"));
  writer.write(dir.path() / "missing" / "c", "c1", engine::kSharedFile, note("c1"));
  EXPECT_TRUE(ran.empty()) << "completions run only when delivered";
  writer.flush();
  EXPECT_EQ(onDisk(dir.path() / "a"), "a3");
  EXPECT_EQ(onDisk(dir.path() / "b"), "b1");
  EXPECT_EQ(ran, (std::vector<std::string>{"a1", "b1", "a2", "a3", "c1 failed"}));
  for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

// Completions that write again are waited for by the same flush.
TEST(FileWriter, AFlushAlsoWaitsForTheWritesItsCompletionsAsk) {
  TempDir dir;
  FileWriter writer;
  writer.write(dir.path() / "level", "levels", engine::kSharedFile,
               [&](bool ok, int) { writer.write(dir.path() / "flag", ok ? "1" : "0"); });
  writer.flush();
  EXPECT_EQ(onDisk(dir.path() / "flag"), "1");
}

// Whenever a reader looks, the file is about to hold, or holds, the last content written:
// never an older one.
TEST(FileWriter, AReaderSeesTheLastWriteWhetherOrNotItIsOnDiskYet) {
  TempDir dir;
  const fs::path file = dir.path() / "Leveller.json";
  FileWriter writer;
  writer.write(file, "old");
  writer.flush();
  for (int i = 0; i < 50; ++i) {
    const std::string content = "new " + std::to_string(i) + std::string(static_cast<size_t>(i) * 1000, 'x');
    writer.write(file, content);
    const std::string seen = writer.pendingContent(file).value_or(onDisk(file));
    ASSERT_EQ(seen, content) << "write " << i;
  }
  writer.flush();
  EXPECT_FALSE(writer.pendingContent(file).has_value());
}

TEST(FileWriter, GoingAwayPutsEveryWriteOnDiskWithoutRunningCompletions) {
  TempDir dir;
  bool ran = false;
  {
    FileWriter writer;
    for (int i = 0; i < 20; ++i) writer.write(dir.path() / ("f" + std::to_string(i % 3)), std::to_string(i));
    writer.write(dir.path() / "last", "done", engine::kSharedFile, [&](bool, int) { ran = true; });
  }
  EXPECT_EQ(onDisk(dir.path() / "f0"), "18");
  EXPECT_EQ(onDisk(dir.path() / "f1"), "19");
  EXPECT_EQ(onDisk(dir.path() / "f2"), "17");
  EXPECT_EQ(onDisk(dir.path() / "last"), "done");
  EXPECT_FALSE(ran) << "a completion may belong to a store already gone";
}

// A task runs on the writer thread after the writes asked before it and before those asked
// after it; what it returns, and errno when it fails, go to its completion in the order of
// the others.
TEST(FileWriter, ATaskRunsOnTheWriterThreadInOrderWithTheWrites) {
  TempDir dir;
  const fs::path file = dir.path() / "games-counter";
  FileWriter writer;
  std::vector<std::string> ran;
  std::string seen;
  std::thread::id taskThread;
  writer.write(file, "1", engine::kSharedFile, [&](bool, int) { ran.push_back("write 1"); });
  writer.perform(
      [&] {
        seen = onDisk(file);
        taskThread = std::this_thread::get_id();
        return true;
      },
      [&](bool ok, int) { ran.push_back(ok ? "task" : "task failed"); });
  writer.perform(
      [] {
        errno = ENOSPC;
        return false;
      },
      [&](bool ok, int error) { ran.push_back(ok ? "failing task ok" : "failing task: " + std::to_string(error)); });
  writer.write(file, "2", engine::kSharedFile, [&](bool, int) { ran.push_back("write 2"); });
  writer.flush();
  EXPECT_EQ(seen, "1");
  EXPECT_NE(taskThread, std::this_thread::get_id());
  EXPECT_EQ(onDisk(file), "2");
  EXPECT_EQ(ran, (std::vector<std::string>{"write 1", "task", "failing task: " + std::to_string(ENOSPC), "write 2"}));
}

// A write that keeps an existing file: the first content asked stays, even when a second
// write of the file is queued behind it before it starts (it is not merged as a replacing
// write would be), and a reader is not told a content the file may never get.
TEST(FileWriter, AWriteThatKeepsAFileNeverReplacesItAndIsNeverMerged) {
  TempDir dir;
  const fs::path file = dir.path() / "OtherGames.json";
  FileWriter writer;
  std::vector<bool> results;
  auto note = [&](bool ok, int) { results.push_back(ok); };
  {
    testing_support::WriterGate gate(writer);
    writer.write(file, "first", engine::kSharedFile, note, engine::IfExists::Keep);
    writer.write(file, "second", engine::kSharedFile, note, engine::IfExists::Keep);
    EXPECT_FALSE(writer.pendingContent(file).has_value());
    EXPECT_FALSE(fs::exists(file));
  }
  writer.flush();
  EXPECT_EQ(onDisk(file), "first");
  EXPECT_EQ(results, (std::vector<bool>{true, true})) << "a kept file counts as written";
  // A replacing write queued behind a keeping one is not merged into it either.
  {
    testing_support::WriterGate gate(writer);
    writer.write(file, "third", engine::kSharedFile, {}, engine::IfExists::Keep);
    writer.write(file, "fourth");
    EXPECT_EQ(writer.pendingContent(file), "fourth");
  }
  writer.flush();
  EXPECT_EQ(onDisk(file), "fourth");
}

// deliver() looks at a flag before it takes the lock: a completion finished before a delivery
// must be run by it, however the writes and deliveries interleave (run under the thread
// sanitizer too).
TEST(FileWriter, ADeliveryRunsEveryCompletionFinishedBeforeIt) {
  TempDir dir;
  FileWriter writer;
  int asked = 0;
  int delivered = 0;
  for (int round = 0; round < 200; ++round) {
    for (int i = 0; i <= round % 4; ++i) {
      writer.write(dir.path() / ("f" + std::to_string(i)), std::to_string(round), engine::kSharedFile,
                   [&](bool, int) { ++delivered; });
      ++asked;
      writer.deliver();
    }
    // Once this task runs, every write before it has finished and waits for delivery.
    std::promise<void> reached;
    writer.perform(
        [&] {
          reached.set_value();
          return true;
        },
        {});
    reached.get_future().wait();
    writer.deliver();
    ASSERT_EQ(delivered, asked) << "round " << round;
  }
  writer.flush();
}

// An inline writer, and a background one whose thread cannot start (the system is out of
// threads or memory), write and complete before the call returns.
TEST(FileWriter, WithoutAThreadEachWriteIsDoneAndCompletedBeforeTheCallReturns) {
  for (const bool threadRefused : {false, true}) {
    SCOPED_TRACE(threadRefused ? "background writer whose thread cannot start" : "inline writer");
    TempDir dir;
    std::unique_ptr<FileWriter> writer;
    if (threadRefused) {
      testing_support::NoNewThreads noThreads;
      writer = std::make_unique<FileWriter>(FileWriter::Mode::Background);
    } else {
      writer = std::make_unique<FileWriter>(FileWriter::Mode::Inline);
    }
    int error = 0;
    bool written = true;
    writer->write(dir.path() / "a", "a1");
    EXPECT_EQ(onDisk(dir.path() / "a"), "a1");
    writer->write(dir.path() / "no" / "a", "a1", engine::kSharedFile, [&](bool ok, int e) { written = ok, error = e; });
    EXPECT_FALSE(written);
    EXPECT_EQ(error, ENOENT);
    writer->flush();
  }
}

}  // namespace

namespace {

// A platform whose files last only once it carries them to its storage (the browser's): a
// write's completion waits for that step, in order, and a failure there fails the write.
TEST(FileWriter, WithAPersistStepACompletionWaitsUntilTheFileHasReachedTheStorage) {
  TempDir dir;
  FileWriter writer(FileWriter::Mode::Inline);
  std::vector<std::function<void(bool)>> steps;  // the persist calls not yet reported
  writer.persistBy([&](std::function<void(bool)> reached) { steps.push_back(std::move(reached)); });
  std::vector<std::string> ran;
  auto note = [&](std::string what) {
    return [&, what](bool ok, int error) { ran.push_back(what + (ok ? "" : " failed " + std::to_string(error))); };
  };

  EXPECT_TRUE(writer.persisted());
  writer.write(dir.path() / "gold", "150", engine::kSharedFile, note("gold"));
  writer.write(dir.path() / "level", "3", engine::kSharedFile, note("level"));
  EXPECT_EQ(onDisk(dir.path() / "gold"), "150") << "the file system has it at once";
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_FALSE(writer.persisted());
  writer.flush();
  writer.deliver();
  EXPECT_TRUE(ran.empty()) << "no completion before the storage has the file";

  steps[0](true);
  EXPECT_FALSE(writer.persisted());
  writer.deliver();
  EXPECT_EQ(ran, (std::vector<std::string>{"gold"}));
  steps[1](false);
  EXPECT_TRUE(writer.persisted());
  writer.deliver();
  EXPECT_EQ(ran, (std::vector<std::string>{"gold", "level failed " + std::to_string(EIO)}));
}

// A step that reports at once (storage that is lasting by itself) delivers like any write.
TEST(FileWriter, APersistStepThatReportsAtOnceDeliversAtTheNextDelivery) {
  TempDir dir;
  FileWriter writer(FileWriter::Mode::Inline);
  writer.persistBy([](std::function<void(bool)> reached) { reached(true); });
  bool done = false;
  writer.perform([] { return true; }, [&](bool ok, int) { done = ok; });
  EXPECT_TRUE(writer.persisted());
  writer.deliver();
  EXPECT_TRUE(done);
}

}  // namespace
