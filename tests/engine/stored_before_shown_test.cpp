// The backend that shows only what the storage holds: while a write waits for the platform's
// persist step (the browser's IndexedDB), frames run but the screen shown before stays; once
// the write is stored the next frame shows; a step that never reports holds the screen at most
// kLongestHold of frames.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/file_writer.h"
#include "engine/frame.h"
#include "engine/stored_before_shown.h"
#include "tests/support/test_runtime.h"

namespace {

using engine::StoredBeforeShown;
using testing_support::TestRuntime;
using testing_support::TestRuntimeOptions;

// Counts the frames it is asked to show, each 1/60 s long.
struct CountingBackend final : engine::Backend {
  explicit CountingBackend(int& shown) : shown(shown) {}
  void pollEvents(engine::Runtime&) override {}
  double frameSeconds() override { return 1.0 / 60.0; }
  void present(engine::Runtime&) override { ++shown; }
  bool writeScreenshot(engine::Runtime&, const std::filesystem::path&) override { return false; }
  int& shown;
};

struct StoredBeforeShownTest : ::testing::Test {
  void SetUp() override {
    TestRuntimeOptions options;
    options.files = std::make_unique<engine::FileWriter>(engine::FileWriter::Mode::Inline);
    options.files->persistBy([this](std::function<void(bool)> reached) { steps.push_back(std::move(reached)); });
    t.emplace(std::move(options));
    backend = std::make_unique<StoredBeforeShown>(std::make_unique<CountingBackend>(shown));
  }
  // Runs n frames as the browser would call them.
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine::frame(t->rt(), *backend, backend->frameSeconds());
  }
  void write() { t->rt().files().write(t->dataDir() / "prefs.json", "{}"); }

  std::optional<TestRuntime> t;
  std::vector<std::function<void(bool)>> steps;  // the persist steps not yet reported
  int shown = 0;
  std::unique_ptr<engine::Backend> backend;
};

TEST_F(StoredBeforeShownTest, AFrameAfterAWriteShowsOnlyOnceTheWriteIsStored) {
  frames(2);
  EXPECT_EQ(shown, 2) << "nothing waiting: every frame shows";
  write();
  frames(3);
  EXPECT_EQ(shown, 2) << "the write is not stored yet: the screen before stays";
  ASSERT_EQ(steps.size(), 1u);
  steps[0](true);
  frames(1);
  EXPECT_EQ(shown, 3) << "stored: the next frame shows";
  write();
  write();
  steps[1](false);  // a failed step is reported too: nothing is left to wait for
  frames(1);
  EXPECT_EQ(shown, 3) << "one of the two writes still waits";
  steps[2](true);
  frames(1);
  EXPECT_EQ(shown, 4);
}

TEST_F(StoredBeforeShownTest, AStepThatNeverReportsHoldsTheScreenForAtMostTheLongestHold) {
  write();
  const int heldFrames = static_cast<int>(StoredBeforeShown::kLongestHold * 60.0);
  frames(heldFrames - 1);
  EXPECT_EQ(shown, 0);
  frames(3);
  EXPECT_GE(shown, 1) << "frames show again after the longest hold";
  EXPECT_LE(shown, 2);
}

}  // namespace
