// The entry points that the game's shared modules export (C names, so that the loader can
// find them with dlsym), and their types. Each returns an object the caller owns.
#pragma once

#include <filesystem>

namespace engine {
class AudioDevice;
class Assets;
class Backend;
class Log;
class Runtime;
class WebClient;
struct WindowOptions;
struct DrawStyle;
}  // namespace engine

// The modules are built with hidden symbols; these are the only ones they export.
#define QUILLMERE_MODULE_ENTRY __attribute__((visibility("default")))

extern "C" {
// libquillmere_window.so
QUILLMERE_MODULE_ENTRY engine::Backend* quillmere_open_window(engine::Runtime& runtime,
                                                              const engine::WindowOptions& options);
QUILLMERE_MODULE_ENTRY bool quillmere_render_shot(engine::Runtime& runtime, const std::filesystem::path& file,
                                                  const engine::DrawStyle& style);
// libquillmere_sound.so: the device, its sound card opened before it returns (sound/sdl_audio.h)
QUILLMERE_MODULE_ENTRY engine::AudioDevice* quillmere_open_sound(const engine::Assets& assets, engine::Log& log);
// libquillmere_web.so
QUILLMERE_MODULE_ENTRY engine::WebClient* quillmere_make_web_client();
}
