// libquillmere_window.so: the window backend and the software-drawn screenshot, behind the C
// entry points of app/module_entries.h.
#include "app/module_entries.h"
#include "engine/sdl/window.h"

extern "C" {

engine::Backend* quillmere_open_window(engine::Runtime& runtime, const engine::WindowOptions& options) {
  return engine::makeWindowBackend(runtime, options).release();
}

bool quillmere_render_shot(engine::Runtime& runtime, const std::filesystem::path& file,
                           const engine::DrawStyle& style) {
  return engine::renderTreeToPng(runtime, file, style);
}

}  // extern "C"
