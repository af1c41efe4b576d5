// A sound device made off the main thread: loading a sound library and probing the sound card
// take a while, and no frame may wait for them. Until the device is there, load() checks that
// the clip's file exists and play() keeps the clip; the clips kept play in the order they
// were asked for at the first frame after the device is there (deliver(), from the runtime's
// frame), or are dropped if it never comes, with the one log line that says why.
// Relies on: a maker that builds the device on any thread and touches no state of the game.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio.h"

namespace engine {

class Assets;
class Log;

class WaitingAudio final : public AudioDevice {
 public:
  // Builds the device on the making thread; null, with the reason in `problem`, when there is
  // none. The reason is logged on the main thread.
  using Maker = std::function<std::unique_ptr<AudioDevice>(std::string& problem)>;

  WaitingAudio(const Assets& assets, Log& log, Maker make);
  // Waits for the making, if it still goes on.
  ~WaitingAudio() override;
  WaitingAudio(const WaitingAudio&) = delete;
  WaitingAudio& operator=(const WaitingAudio&) = delete;

  // Starts making the device (the first call only): on a thread of its own, or at once on the
  // caller's when no thread can be started. The first play() starts it too.
  void start();
  bool load(const std::string& assetPath) override;
  void play(const std::string& assetPath) override;
  void deliver() override;
  // Blocks until the making has ended or `seconds` of wall time have passed; true when it has
  // ended. For tests, which must know when the device is there.
  bool waitMade(double seconds);

 private:
  void make();
  void adopt();

  const Assets& assets_;
  Log& log_;
  Maker make_;
  bool started_ = false;  // the making is under way, or over
  std::thread maker_;
  std::mutex mutex_;
  std::condition_variable madeChanged_;
  std::atomic<bool> made_{false};  // the making is over: joining its thread does not wait
  bool adopted_ = false;           // the device (or its absence) is the main thread's
  std::unique_ptr<AudioDevice> device_;
  std::vector<std::string> waiting_;  // clips asked for before the device was there
  // Written by the making thread under the mutex, read after made_.
  std::unique_ptr<AudioDevice> madeDevice_;
  std::string problem_;
};

}  // namespace engine
