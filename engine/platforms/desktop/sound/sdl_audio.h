// The sound device (SDL2_mixer): 16 channels, clips loaded once from the assets and kept. It
// lives apart from the window: its library and the decoders it brings are a module of their
// own, which the game opens off the main thread (engine/platforms/desktop/modules/modules.h).
#pragma once

#include <memory>

#include "engine/audio.h"

namespace engine {

class Assets;
class Log;

// What the device gives back when it goes: everything (the audio subsystem too, which waits
// for SDL's device watcher, a thread that polls in 100 ms steps), or all it opened but the
// subsystem, which the end of the process takes with it (the game's exit does not wait).
enum class AudioRelease { Everything, LeaveSubsystemToProcessExit };

// The device opens the sound card before it is returned, which takes a while: the game makes
// it on a thread of its own (engine/waiting_audio.h). When no audio device opens, one line
// goes to the log at the device's first use and every play is silent (load() still checks
// the file). It may be made on any thread; it is used from one thread after.
std::unique_ptr<AudioDevice> makeSdlAudio(const Assets& assets, Log& log,
                                          AudioRelease release = AudioRelease::Everything);

}  // namespace engine
