// The animator (see animator.h).
#include "engine/animator.h"

#include "engine/runtime.h"

namespace engine {

Animator::Animator() {
  enableHook(Hook::Frame);
  expose("playing", [this] { return playing_; });
  expose("playCount", [this] { return playCount_; });
}

void Animator::addState(const std::string& name, double seconds) { states_[name] = seconds; }

void Animator::play(const std::string& name) {
  const auto it = states_.find(name);
  if (it == states_.end()) {
    runtime().log().write("Animator: no state " + name + " on " + object().name());
    return;
  }
  playing_ = it->first;
  length_ = it->second;
  elapsed_ = 0.0;
  ++playCount_;
  // A state without length still counts as a play but ends here, before any frame; stop() also
  // hides the object a previous state may have left shown.
  if (length_ <= 0.0) {
    stop();
    return;
  }
  if (Object* target = showWhilePlaying.get()) target->show();
}

void Animator::onFrame(double dt) {
  if (playing_.empty()) return;
  elapsed_ += dt;
  // Time past the end is dropped: a 0.5 s state with 0.2 s frames stops on the third, at 0.6.
  if (elapsed_ >= length_) stop();
}

void Animator::stop() {
  playing_.clear();
  elapsed_ = 0.0;
  if (Object* target = showWhilePlaying.get()) target->hide();
}

}  // namespace engine
