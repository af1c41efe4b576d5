// The software `shot`: draws the object tree into a 720 x 1280 surface with SDL's software
// renderer and saves it as PNG. Needs no window, no display and no video subsystem.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <memory>
#include <optional>

#include "engine/platforms/desktop/window/tree_drawer.h"
#include "engine/platforms/desktop/window/window.h"
#include "engine/runtime.h"

namespace engine {

bool renderTreeToPng(Runtime& runtime, const std::filesystem::path& file, const DrawStyle& style) {
  const int w = static_cast<int>(kCanvasWidth), h = static_cast<int>(kCanvasHeight);
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
      SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
  if (!surface) {
    runtime.log().write(std::string("Screenshot failed: ") + SDL_GetError());
    return false;
  }
  std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)> renderer(SDL_CreateSoftwareRenderer(surface.get()),
                                                                         SDL_DestroyRenderer);
  if (!renderer) {
    runtime.log().write(std::string("Screenshot failed: ") + SDL_GetError());
    return false;
  }

  clearToBackground(renderer.get(), style);
  {
    // The drawer's textures belong to the renderer: it goes first.
    TreeDrawer drawer(renderer.get(), runtime.assets(), runtime.log(), style);
    drawer.draw(runtime, 1.0f);
  }
  SDL_RenderFlush(renderer.get());

  if (IMG_SavePNG(surface.get(), file.c_str()) != 0) {
    runtime.log().write("Screenshot cannot be written to " + file.string() + ": " + IMG_GetError());
    return false;
  }
  return true;
}

}  // namespace engine
