// The window anchor: what a program pays at the least to show one frame with SDL2. It opens
// the video subsystem, a 450 x 800 resizable window and an accelerated renderer with vsync
// (the game's flags and logical canvas), optionally draws one picture over the whole canvas
// (the game's background, for the memory figure), presents once, prints one line and exits.
//
//   bare_window [--picture FILE]
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  const char* picture = nullptr;
  for (int i = 1; i < argc; ++i)
    if (!std::strcmp(argv[i], "--picture") && i + 1 < argc) picture = argv[++i];

  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 450, 800,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
  if (!r) {
    std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_RenderSetLogicalSize(r, 720, 1280);
  SDL_SetRenderDrawColor(r, 0x14, 0x16, 0x3a, 255);
  SDL_RenderClear(r);
  SDL_Texture* t = nullptr;
  if (picture) {
    if (SDL_Surface* s = IMG_Load(picture)) {
      t = SDL_CreateTextureFromSurface(r, s);
      SDL_FreeSurface(s);
    }
    if (!t) {
      std::fprintf(stderr, "bare_window: %s: %s\n", picture, SDL_GetError());
      return 1;
    }
    SDL_RenderCopy(r, t, nullptr, nullptr);
  }
  SDL_RenderPresent(r);
  std::puts("presented");
  std::fflush(stdout);
  if (t) SDL_DestroyTexture(t);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return 0;
}
