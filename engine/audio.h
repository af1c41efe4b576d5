// Sound: clips loaded from assets and played by an audio device, each play on top of what
// already plays. The desktop window mixes with SDL2_mixer; the headless device plays nothing.
// What was played is recorded by a decorator of the device in scripted runs (app/recorders.h).
#pragma once

#include <string>

namespace engine {

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // Loads the clip behind an asset path ("Sesler/1"); false when it cannot be loaded.
  virtual bool load(const std::string& assetPath) = 0;
  // Starts the clip once, on a free channel, without stopping anything that plays.
  virtual void play(const std::string& assetPath) = 0;
  // Called by every frame on the main thread: a device that is made off the main thread plays
  // here the effects asked for before it was there. A device that is always there needs none.
  virtual void deliver() {}
};

}  // namespace engine
