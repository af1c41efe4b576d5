// The parts of the game that bring large libraries with them, opened only when a run uses
// them: the window (SDL2 with its picture and font libraries, also behind the software-drawn
// screenshot), the sound (SDL2_mixer with its decoders) and the web client (libcurl with its
// TLS stack). A headless run that asks for no screenshot and sends no request loads none. Each part is a small shared
// module beside the executable (or in the installed game's library folder); when it cannot be
// opened, one line goes to the log and the run goes on without it.
#pragma once

#include <filesystem>
#include <memory>

#include "engine/audio.h"
#include "engine/backend.h"
#include "engine/platforms/desktop/window/window.h"
#include "engine/waiting_audio.h"
#include "engine/web.h"

namespace engine {
class Assets;
class Log;
class Runtime;

// Starts loading the window module's libraries on a thread of its own, ahead of openWindow()
// (which waits for it), so that the game is set up meanwhile. To be called after the threads
// that must start early (the question sets' readers): a thread cannot even start while another
// loads libraries.
void loadWindowModule();

// The window. Null (and one log line) when the window module cannot be opened or the window
// cannot be made.
std::unique_ptr<engine::Backend> openWindow(engine::Runtime& runtime, const engine::WindowOptions& options);

// The sound device of a window run. Its module is opened, and the device made and its sound
// card opened, on a thread of its own started by start() (once the window is open: SDL sets up
// its subsystems one at a time) or by the first play(), so that neither the sound libraries
// nor the probing of the sound card hold up the main thread. Until the device is there, load()
// checks that the clip's file exists and the effects played wait, to play in order at the
// first frame after it is there (engine/waiting_audio.h); without the module (one log line)
// they are dropped and every play is silent.
using LazySound = engine::WaitingAudio;
std::unique_ptr<LazySound> makeLazySound(const engine::Assets& assets, engine::Log& log);

// The software-drawn screenshot of the headless backend; opens the window module at the
// first shot. False (and one log line) when it cannot.
bool renderShot(engine::Runtime& runtime, const std::filesystem::path& file, const engine::DrawStyle& style);

// A web client that opens the web module at its first request; until then it holds nothing.
// Without the module, or when no thread can be started for the opening or for the client's
// own workers, every request completes as a failed connection (empty body), and the log says
// why in one line. `waited`, when given, gathers the wall seconds spent in waitIdle(): the
// waits of a scripted run for its requests' answers, which a played run never makes.
std::unique_ptr<engine::WebClient> makeLazyWebClient(engine::Log& log, double* waited = nullptr);

}  // namespace engine
