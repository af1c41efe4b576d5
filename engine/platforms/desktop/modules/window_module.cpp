// libquillmere_window.so: the window backend and the software-drawn screenshot, behind the C
// entry points of engine/platforms/desktop/modules/module_entries.h.
#include "engine/platforms/desktop/modules/module_entries.h"
#include "engine/platforms/desktop/window/window.h"

extern "C" {

engine::Backend* quillmere_open_window(engine::Runtime& runtime, const engine::WindowOptions& options) {
  return engine::makeWindowBackend(runtime, options).release();
}

bool quillmere_render_shot(engine::Runtime& runtime, const std::filesystem::path& file,
                           const engine::DrawStyle& style) {
  return engine::renderTreeToPng(runtime, file, style);
}

}  // extern "C"
