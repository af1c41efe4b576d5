// Draws the runtime's object tree with an SDL renderer, in canvas units (720 x 1280): the one
// drawing routine behind the window, its screenshots and the software `shot`. It keeps the
// fonts, the sprite textures and the rasterised texts it made, and frees texts, downloaded
// pictures and font sizes that have not been drawn for a while. Sprites stay across scene
// loads (a screen visited again is not decoded again) up to a memory budget, past which the
// ones drawn longest ago go first.
// Relies on SDL2, SDL2_ttf (the font files the caller's style names) and SDL2_image.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "engine/sdl/window.h"
#include "engine/types.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace engine {

class Assets;
class Image;
class Log;
class Object;
class Runtime;
class Text;

// Clears the renderer's whole target to the style's background colour.
void clearToBackground(SDL_Renderer* renderer, const DrawStyle& style);

class TreeDrawer {
 public:
  // A rasterised text, downloaded picture or font size that has not been used in this many
  // passes is freed: a countdown that changes every second must not pile up textures.
  static constexpr uint64_t kKeepUnusedPasses = 120;
  // The sprite textures kept, in bytes of pixels (four per pixel): every picture of the
  // game's screens fits several times over.
  static constexpr size_t kSpriteBudgetBytes = 64u << 20;

  // The renderer must outlive the drawer (the drawer's textures belong to it).
  TreeDrawer(SDL_Renderer* renderer, const Assets& assets, Log& log, const DrawStyle& style,
             size_t spriteBudgetBytes = kSpriteBudgetBytes);
  ~TreeDrawer();
  TreeDrawer(const TreeDrawer&) = delete;
  TreeDrawer& operator=(const TreeDrawer&) = delete;

  // Draws every shown object over whatever the target holds. The renderer maps canvas units
  // to its output; `pixelsPerUnit` is that scale, so that texts are rasterised at the size
  // they appear with instead of being stretched.
  void draw(Runtime& runtime, float pixelsPerUnit);

  // What the caches hold now (for tests of the eviction).
  size_t cachedTextCount() const { return texts_.size(); }
  size_t cachedFontCount() const { return fonts_.size(); }
  size_t cachedSpriteBytes() const { return spriteBytes_; }

 private:
  struct Cached {
    SDL_Texture* texture = nullptr;  // null: it could not be made (logged once)
    int width = 0;                   // in output pixels
    int height = 0;
    uint64_t lastPass = 0;
  };
  struct CachedFont {
    TTF_Font* font = nullptr;
    uint64_t lastPass = 0;
  };

  void drawBranch(Object& object, float pixelsPerUnit);
  void drawImage(const Image& image, const Rect& rect);
  void drawText(const Text& text, const Rect& rect, float pixelsPerUnit);
  SDL_Texture* spriteTexture(const std::string& assetPath);
  SDL_Texture* downloadedTexture(const Image& image);
  const Cached& textTexture(const Text& text, int pixelSize, int wrapPixels);
  TTF_Font* font(bool bold, int pixelSize);
  // Turns a surface into the entry's texture (blending on) and frees it; false when null.
  bool adopt(Cached& entry, SDL_Surface* surface);
  void evictUnused();
  void evictSpritesOverBudget();
  void logOnce(const std::string& line);

  SDL_Renderer* renderer_;
  const Assets& assets_;
  Log& log_;
  DrawStyle style_;
  bool ttfReady_ = false;
  uint64_t pass_ = 0;

  std::map<std::pair<bool, int>, CachedFont> fonts_;
  std::unordered_map<std::string, Cached> texts_;
  std::unordered_map<std::string, Cached> downloads_;
  std::unordered_map<std::string, Cached> sprites_;  // null texture: missing (kept, logged once)
  size_t spriteBudgetBytes_;
  size_t spriteBytes_ = 0;
  std::unordered_set<std::string> logged_;
};

}  // namespace engine
