// Animator: plays named states, each for its own length in seconds of game time. Playing a
// state starts it from its beginning (also when it is already playing); the state ends by
// itself once its length has passed. While a state plays, the optional `showWhilePlaying`
// object is shown and hidden again at the end, so a scene can tie a picture or a banner to a
// state without code of its own. The animator knows no state by itself: the scene names them.
#pragma once

#include <map>
#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"

namespace engine {

class Animator : public Component {
 public:
  Animator();
  const char* typeName() const override { return "Animator"; }

  // Declares (or redefines) a state and its length; a length of 0 or less plays for no time.
  void addState(const std::string& name, double seconds);
  // Plays the state from its beginning. An unknown state logs one line and changes nothing.
  void play(const std::string& name);

  // The state that plays now, empty when none; how far it has come, in seconds.
  const std::string& playing() const { return playing_; }
  double elapsed() const { return elapsed_; }
  // How many times any state was started since creation.
  int playCount() const { return playCount_; }

  ObjRef showWhilePlaying;

 protected:
  void onFrame(double dt) override;

 private:
  void stop();

  std::map<std::string, double, std::less<>> states_;
  std::string playing_;
  double length_ = 0.0;
  double elapsed_ = 0.0;
  int playCount_ = 0;
};

}  // namespace engine
