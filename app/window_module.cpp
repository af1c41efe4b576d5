// libquillmere_window.so: the window backend, the SDL2 sound device and the software-drawn
// screenshot, behind the C entry points of app/module_entries.h.
#include "app/module_entries.h"
#include "engine/sdl/window.h"

extern "C" {

engine::Backend* quillmere_open_window(engine::Runtime& runtime, const engine::WindowOptions& options) {
  return engine::makeWindowBackend(runtime, options).release();
}

engine::AudioDevice* quillmere_open_sdl_audio(const engine::Assets& assets, engine::Log& log) {
  // The game's exit does not wait for SDL's sound-device watcher.
  return engine::makeSdlAudio(assets, log, engine::AudioRelease::LeaveSubsystemToProcessExit).release();
}

bool quillmere_render_shot(engine::Runtime& runtime, const std::filesystem::path& file,
                           const engine::DrawStyle& style) {
  return engine::renderTreeToPng(runtime, file, style);
}

}  // extern "C"
