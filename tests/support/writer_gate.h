// A gate on a background file writer (an inline one would wait in the constructor for ever): while it is held, the
// writer thread waits in a task of its own, so every write and task asked after hold() stays queued until open(). Tests
// use it to look at the game while its durable writes are not yet on disk (nothing may have been written in the frame,
// nothing may have left that needs them), then let the writer go on. Declare the gate after the writer: it opens when
// it goes, before the writer is joined.
#pragma once

#include <future>

#include "engine/file_writer.h"

namespace testing_support {

class WriterGate {
 public:
  explicit WriterGate(engine::FileWriter& writer) {
    writer.perform(
        [shut = shut_] {
          shut.wait();
          return true;
        },
        {});
  }
  ~WriterGate() { open(); }
  WriterGate(const WriterGate&) = delete;
  WriterGate& operator=(const WriterGate&) = delete;

  void open() {
    if (opened_) return;
    opened_ = true;
    release_.set_value();
  }

 private:
  std::promise<void> release_;
  std::shared_future<void> shut_ = release_.get_future().share();
  bool opened_ = false;
};

}  // namespace testing_support
