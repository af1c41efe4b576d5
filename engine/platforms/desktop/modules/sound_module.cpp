// libquillmere_sound.so: the SDL2_mixer sound device, behind the C entry point of
// engine/platforms/desktop/modules/module_entries.h. SDL2_mixer brings a decoder library for every format it knows,
// which is why the sound is a module of its own, opened off the main thread.
#include "engine/platforms/desktop/modules/module_entries.h"
#include "engine/platforms/desktop/sound/sdl_audio.h"

extern "C" {

engine::AudioDevice* quillmere_open_sound(const engine::Assets& assets, engine::Log& log) {
  // The game's exit does not wait for SDL's sound-device watcher.
  return engine::makeSdlAudio(assets, log, engine::AudioRelease::LeaveSubsystemToProcessExit).release();
}

}  // extern "C"
