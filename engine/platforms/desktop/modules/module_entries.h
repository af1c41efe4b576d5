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

extern "C" {
// libquillmere_window.so
engine::Backend* quillmere_open_window(engine::Runtime& runtime, const engine::WindowOptions& options);
bool quillmere_render_shot(engine::Runtime& runtime, const std::filesystem::path& file,
                           const engine::DrawStyle& style);
// libquillmere_sound.so: the device, its sound card opened before it returns (engine/sound)
engine::AudioDevice* quillmere_open_sound(const engine::Assets& assets, engine::Log& log);
// libquillmere_web.so
engine::WebClient* quillmere_make_web_client();
}
