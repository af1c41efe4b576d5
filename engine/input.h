// Input as the game sees it: keys that went down in this frame, text typed on a keyboard in
// this frame, and presses of buttons.
// Backends queue what happened; the runtime's input step turns the queue into this frame's
// state at the start of every frame ("went down this frame" semantics).
#pragma once

#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/types.h"

namespace engine {

// Back is the phone's back key (Escape on a desktop). The digits, letters, Enter and Backspace
// exist on a desktop keyboard only; the window backend reports them.
enum class Key { Back, Space, Digit1, Digit2, Digit3, Digit4, A, B, C, D, Enter, Backspace };

class Input {
 public:
  // Game side: true only in the frame in which the key went down.
  bool wentDown(Key key) const;
  // Game side: the text typed in this frame (UTF-8, as the keyboard layout makes it); empty
  // where there is no keyboard.
  const std::string& typed() const { return typed_; }

  // Backend side: the key goes down in the next frame.
  void queueKey(Key key) { queuedKeys_.push_back(key); }
  // Backend side: text typed on the keyboard, seen by the game in the next frame.
  void queueText(const std::string& utf8) { queuedText_ += utf8; }
  // A tap or click at a canvas point: pressed on the topmost shown, usable button there.
  void queueTap(Vec2 canvasPoint) { queuedTaps_.push_back(canvasPoint); }
  // A press of one object's button, as a tap on it would (the automation driver).
  void queuePress(const ObjRef& target) { queuedPresses_.push_back(target); }

 private:
  friend class Runtime;
  std::vector<Key> queuedKeys_;
  std::vector<Vec2> queuedTaps_;
  std::vector<ObjRef> queuedPresses_;
  std::vector<Key> down_;
  std::string queuedText_;
  std::string typed_;
};

}  // namespace engine
