// The sound device made off the main thread: effects played while it is made never hold up
// the frame, wait, and play in order at the first frame after the device is there; without a
// device they go, with one log line. The making is held by a gate that the test opens; a
// reaper opens it instead, and fails the test, if a play waits for the making.
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/ui.h"
#include "engine/waiting_audio.h"
#include "tests/support/no_new_threads.h"
#include "tests/support/reaper.h"
#include "tests/support/test_runtime.h"

namespace {

using testing_support::TestRuntime;
using testing_support::TestRuntimeOptions;

// What the fake device was asked, and on which thread it was made. Shared: the making thread
// writes the thread id before the device is handed over.
struct DeviceRecord {
  std::vector<std::string> played;
  std::thread::id madeOn;
};

class FakeDevice final : public engine::AudioDevice {
 public:
  explicit FakeDevice(std::shared_ptr<DeviceRecord> record) : record_(std::move(record)) {}
  bool load(const std::string& clip) override { return clip != "Sesler/none"; }
  void play(const std::string& clip) override { record_->played.push_back(clip); }

 private:
  std::shared_ptr<DeviceRecord> record_;
};

// Opens once; the making waits on it.
class Gate {
 public:
  void open() {
    std::call_once(once_, [this] { release_.set_value(); });
  }
  void wait() const { shut_.wait(); }

 private:
  std::once_flag once_;
  std::promise<void> release_;
  std::shared_future<void> shut_ = release_.get_future().share();
};

struct MakingCase {
  const char* name;
  bool deviceOpens;
};

class WaitingAudioTest : public testing::TestWithParam<MakingCase> {
 protected:
  TestRuntime makeRuntime() {
    TestRuntimeOptions options;
    options.audio = [this](const engine::Assets& assets, engine::Log& log) {
      auto made = std::make_unique<engine::WaitingAudio>(
          assets, log, [this](std::string& problem) -> std::unique_ptr<engine::AudioDevice> {
            gate.wait();
            record->madeOn = std::this_thread::get_id();
            if (!GetParam().deviceOpens) {
              problem = "No sound: the test's device never opens";
              return nullptr;
            }
            return std::make_unique<FakeDevice>(record);
          });
      waiting = made.get();
      return made;
    };
    return TestRuntime(std::move(options));
  }

  Gate gate;
  std::shared_ptr<DeviceRecord> record = std::make_shared<DeviceRecord>();
  engine::WaitingAudio* waiting = nullptr;
};

TEST_P(WaitingAudioTest, EffectsPlayedWhileTheDeviceIsMadeWaitForItInOrder) {
  const bool opens = GetParam().deviceOpens;
  TestRuntime t = makeRuntime();
  struct OpenAtTheEnd {
    Gate& gate;
    ~OpenAtTheEnd() { gate.open(); }  // before the device goes, which waits for its making
  } openAtTheEnd{gate};
  auto& source = t->create("Speaker").add<engine::AudioSource>();
  {
    testing_support::Reaper reaper([this] { gate.open(); });
    source.playOneShot("Sesler/0");  // starts the making, and waits for none of it
    t.frames(1);
    source.muted = true;
    source.playOneShot("Sesler/1");  // a muted source plays nothing, now or later
    source.muted = false;
    source.playOneShot("Sesler/2");
    t.frames(3);
    EXPECT_TRUE(t->audio().load("Sesler/1")) << "the clip's file is there";
    EXPECT_FALSE(t->audio().load("Sesler/none"));
    EXPECT_FALSE(reaper.done()) << "a play or a frame waited for the device";
  }
  EXPECT_TRUE(record->played.empty());
  EXPECT_TRUE(t.logLines().empty());
  EXPECT_EQ(t.takeSounds(), (std::vector<std::string>{"Sesler/0", "Sesler/2"}))
      << "the driver hears each effect when it is played";

  gate.open();
  ASSERT_TRUE(waiting->waitMade(10.0));
  EXPECT_NE(record->madeOn, std::this_thread::get_id()) << "made on a thread of its own";
  EXPECT_TRUE(record->played.empty()) << "the waiting effects play in a frame, on the main thread";
  t.frames(1);
  const auto log = t.logLines();
  if (opens) {
    EXPECT_EQ(record->played, (std::vector<std::string>{"Sesler/0", "Sesler/2"}));
    EXPECT_TRUE(log.empty());
  } else {
    EXPECT_TRUE(record->played.empty());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "No sound: the test's device never opens");
  }

  source.playOneShot("Sesler/3");  // the device is there (or known to be missing): at once
  using Clips = std::vector<std::string>;
  const Clips all = opens ? Clips{"Sesler/0", "Sesler/2", "Sesler/3"} : Clips{};
  EXPECT_EQ(record->played, all);
  EXPECT_FALSE(t->audio().load("Sesler/none"));
  t.frames(2);
  EXPECT_TRUE(t.logLines().empty()) << "the missing device is told once";
}

INSTANTIATE_TEST_SUITE_P(Devices, WaitingAudioTest,
                         testing::Values(MakingCase{"DeviceOpens", true}, MakingCase{"NoDevice", false}),
                         [](const auto& info) { return info.param.name; });

TEST(WaitingAudio, WithoutThreadsTheDeviceIsMadeAtTheFirstPlay) {
  auto record = std::make_shared<DeviceRecord>();
  TestRuntimeOptions options;
  options.audio = [record](const engine::Assets& assets, engine::Log& log) {
    return std::make_unique<engine::WaitingAudio>(assets, log, [record](std::string&) {
      record->madeOn = std::this_thread::get_id();
      return std::make_unique<FakeDevice>(record);
    });
  };
  TestRuntime t(std::move(options));
  auto& source = t->create("Speaker").add<engine::AudioSource>();
  {
    testing_support::NoNewThreads noThreads;
    source.playOneShot("Sesler/2");
  }
  EXPECT_EQ(record->madeOn, std::this_thread::get_id());
  EXPECT_EQ(record->played, std::vector<std::string>{"Sesler/2"}) << "played at once, no frame needed";
}

}  // namespace
