// Sound: the four built-in effects, the one shared effect player and the switch that mutes
// all sound. `Sesler` sits on the persistent object; any part of the game plays an effect with
// the shared Sesler::SesOynat(n), without holding the component. The mute state is the stored
// "SesDurum" (0 or missing: on, 1: muted), applied at every start of the component.
// Relies on: the object's child 1 carrying the effect player (an AudioSource).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/ui.h"

namespace shell {

// The effects by number, as the rest of the game plays them.
enum Effect : int { kSoundClick = 0, kSoundGameEnd = 1, kSoundRight = 2, kSoundWrong = 3 };

class Sesler : public engine::Component {
 public:
  static constexpr int kClipCount = 4;

  Sesler();
  const char* typeName() const override { return "Sesler"; }

  // Shared by the whole game: the clips (asset paths "Sesler/1".."Sesler/4", index n is effect
  // n) and the effect player, both set at start. The player is a checked reference, so an
  // effect played after its object is gone plays nothing.
  static inline std::vector<std::string> Seslerim;
  static inline engine::Ref<engine::AudioSource> SesCalar;

  // Plays effect `sesID` once on the effect player, on top of whatever it already plays.
  // An index outside the list, or no player yet, plays nothing.
  static void SesOynat(int sesID);

  // The sound switch: true switches sound on, false mutes it. Plays the click first, then
  // mutes or unmutes both sources and stores "SesDurum". The buttons' own bindings swap which
  // of ONSesButton and OFFSesButton shows.
  void SesAcKapat(bool Olay);

  // Set when the screens are designed.
  engine::Ref<engine::AudioSource> AnaSes;
  engine::ObjRef ONSesButton;   // shown while sound is on
  engine::ObjRef OFFSesButton;  // shown while muted

 protected:
  void onStart() override;

 private:
  void setMuted(bool muted);
};

}  // namespace shell
