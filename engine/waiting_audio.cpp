// The sound device made off the main thread (see waiting_audio.h). The making thread writes
// only the device and the reason it failed, under the mutex, then sets made_; the main thread
// takes both once made_ is set, so it never waits for the making.
#include "engine/waiting_audio.h"

#include <chrono>
#include <system_error>
#include <utility>

#include "engine/assets.h"
#include "engine/log.h"

namespace engine {

WaitingAudio::WaitingAudio(const Assets& assets, Log& log, Maker make)
    : assets_(assets), log_(log), make_(std::move(make)) {}

WaitingAudio::~WaitingAudio() {
  if (maker_.joinable()) maker_.join();
}

void WaitingAudio::start() {
  if (started_) return;
  started_ = true;
  try {
    maker_ = std::thread([this] { make(); });
  } catch (const std::system_error&) {
    make();  // no thread can be started: the device is made here, on the caller's thread
  }
}

bool WaitingAudio::load(const std::string& assetPath) {
  if (made_.load(std::memory_order_acquire)) adopt();
  return device_ ? device_->load(assetPath) : assets_.soundFile(assetPath).has_value();
}

void WaitingAudio::play(const std::string& assetPath) {
  start();
  if (made_.load(std::memory_order_acquire)) adopt();
  if (!adopted_) {
    waiting_.push_back(assetPath);
    return;
  }
  if (device_) device_->play(assetPath);
}

void WaitingAudio::deliver() {
  if (made_.load(std::memory_order_acquire)) adopt();
  if (device_) device_->deliver();
}

bool WaitingAudio::waitMade(double seconds) {
  std::unique_lock lock(mutex_);
  return madeChanged_.wait_for(lock, std::chrono::duration<double>(seconds),
                               [this] { return made_.load(std::memory_order_acquire); });
}

void WaitingAudio::make() {
  std::string problem;
  std::unique_ptr<AudioDevice> device = make_(problem);
  std::lock_guard lock(mutex_);
  madeDevice_ = std::move(device);
  problem_ = std::move(problem);
  made_.store(true, std::memory_order_release);
  madeChanged_.notify_all();
}

// Takes the device once the making is over: the reason it failed goes to the log, and the
// clips that waited play in order, or go with the device that never came.
void WaitingAudio::adopt() {
  if (adopted_) return;
  if (maker_.joinable()) maker_.join();  // the making is over: the thread is ending
  adopted_ = true;
  std::string problem;
  {
    std::lock_guard lock(mutex_);
    device_ = std::move(madeDevice_);
    problem = std::move(problem_);
  }
  if (!problem.empty()) log_.write(problem);
  for (const auto& clip : std::exchange(waiting_, {}))
    if (device_) device_->play(clip);
}

}  // namespace engine
