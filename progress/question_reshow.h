// What the level-result store's language hook needs of a running game mode: a way to show its
// question again after the game language changed in the settings panel. Each mode controller
// on the scene object named "GameManager" implements it; the hook finds it there, so this
// folder never depends on the modes.
#pragma once

namespace progress {

class QuestionReshow {
 public:
  virtual ~QuestionReshow() = default;
  // The game language changed while the settings panel was open: show the question in it, in
  // the way the mode defines (the same question again, or the next one).
  virtual void reshowInNewLanguage() = 0;
};

}  // namespace progress
