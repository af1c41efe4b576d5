// The window anchor: what a program pays at the least to show one frame with SDL2. It opens
// the video subsystem, a 450 x 800 resizable window and an accelerated renderer with vsync
// (the game's flags and logical canvas), presents once, prints one line and exits. It links
// SDL2 alone, so that its start-up is the floor any SDL2 window pays.
//
// Built a second time as bare_window_picture (BARE_WINDOW_PICTURE set, SDL2_image linked): it
// draws one picture over the whole canvas before the present (the game's background), the
// anchor of the window's peak memory.
//
//   bare_window
//   bare_window_picture FILE
#include <SDL2/SDL.h>
#ifdef BARE_WINDOW_PICTURE
#include <SDL2/SDL_image.h>  // IMG_Load, for the picture
#endif

#include <cstdio>

int main(int argc, char** argv) {
#ifdef BARE_WINDOW_PICTURE
  if (argc != 2) {
    std::fprintf(stderr, "usage: bare_window_picture FILE\n");
    return 2;
  }
  const char* picture = argv[1];
#else
  (void)argv;
  if (argc != 1) {
    std::fprintf(stderr, "usage: bare_window\n");
    return 2;
  }
#endif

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
#ifdef BARE_WINDOW_PICTURE
  if (SDL_Surface* s = IMG_Load(picture)) {
    t = SDL_CreateTextureFromSurface(r, s);
    SDL_FreeSurface(s);
  }
  if (!t) {
    std::fprintf(stderr, "bare_window: %s: %s\n", picture, SDL_GetError());
    return 1;
  }
  SDL_RenderCopy(r, t, nullptr, nullptr);
#endif
  SDL_RenderPresent(r);
  std::puts("presented");
  std::fflush(stdout);
  if (t) SDL_DestroyTexture(t);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return 0;
}
