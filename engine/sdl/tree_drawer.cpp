// Drawing the object tree (see tree_drawer.h).
// Order: root objects by layer (equal layers keep creation order), each branch depth first,
// parents before their children; a hidden object hides its whole branch. An object draws its
// image (or a plain rectangle), then its text on top.
#include "engine/sdl/tree_drawer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/assets.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/runtime.h"
#include "engine/sdl/line_breaks.h"
#include "engine/ui.h"

namespace engine {

namespace {

// Larger font sizes only make surfaces no texture can hold.
constexpr int kMaxFontPixels = 1024;

Uint8 channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

SDL_FRect toSdl(const Rect& r) { return SDL_FRect{r.x, r.y, r.w, r.h}; }

int ttfAlign(Align a) {
  switch (a) {
    case Align::Left: return TTF_WRAPPED_ALIGN_LEFT;
    case Align::Right: return TTF_WRAPPED_ALIGN_RIGHT;
    case Align::Center: break;
  }
  return TTF_WRAPPED_ALIGN_CENTER;
}

// The width of a text in a font, for the line breaks; a text that cannot be measured counts
// as too wide, so that it gets a line of its own.
MeasureText measureIn(TTF_Font* font) {
  return [font](const std::string& text) {
    int w = 0;
    return TTF_SizeUTF8(font, text.c_str(), &w, nullptr) == 0 ? w : std::numeric_limits<int>::max();
  };
}

}  // namespace

void clearToBackground(SDL_Renderer* renderer, const DrawStyle& style) {
  const auto byte = [](float c) { return static_cast<Uint8>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); };
  SDL_SetRenderDrawColor(renderer, byte(style.background.r), byte(style.background.g), byte(style.background.b), 255);
  SDL_RenderClear(renderer);
}

TreeDrawer::TreeDrawer(SDL_Renderer* renderer, const Assets& assets, Log& log, const DrawStyle& style,
                       size_t spriteBudgetBytes)
    : renderer_(renderer), assets_(assets), log_(log), style_(style), spriteBudgetBytes_(spriteBudgetBytes) {
  // TTF_Init counts its callers, so every drawer takes and gives back its own reference.
  ttfReady_ = TTF_Init() == 0;
  if (!ttfReady_) log_.write(std::string("Texts cannot be drawn: ") + TTF_GetError());
}

TreeDrawer::~TreeDrawer() {
  for (auto& [_, c] : texts_)
    if (c.texture) SDL_DestroyTexture(c.texture);
  for (auto& [_, c] : downloads_)
    if (c.texture) SDL_DestroyTexture(c.texture);
  for (auto& [_, c] : sprites_)
    if (c.texture) SDL_DestroyTexture(c.texture);
  for (auto& [_, f] : fonts_)
    if (f.font) TTF_CloseFont(f.font);
  if (ttfReady_) TTF_Quit();
}

void TreeDrawer::draw(Runtime& runtime, float pixelsPerUnit) {
  ++pass_;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

  std::vector<Object*> roots;
  roots.reserve(runtime.roots().size());
  for (const auto& r : runtime.roots()) roots.push_back(r.get());
  std::stable_sort(roots.begin(), roots.end(),
                   [](const Object* a, const Object* b) { return a->layer < b->layer; });
  for (Object* r : roots) drawBranch(*r, pixelsPerUnit);

  evictUnused();
  evictSpritesOverBudget();
}

void TreeDrawer::drawBranch(Object& object, float pixelsPerUnit) {
  if (object.removed() || !object.shownSelf()) return;
  const Rect rect = object.worldRect();
  if (const auto* image = object.get<Image>()) drawImage(*image, rect);
  if (const auto* text = object.get<Text>()) drawText(*text, rect, pixelsPerUnit);
  for (const auto& child : object.children()) drawBranch(*child, pixelsPerUnit);
}

void TreeDrawer::drawImage(const Image& image, const Rect& rect) {
  const Uint8 r = channel(image.color.r), g = channel(image.color.g), b = channel(image.color.b),
              a = channel(image.color.a);
  if (a == 0) return;

  SDL_Texture* texture = nullptr;
  if (image.downloadedBytes()) texture = downloadedTexture(image);
  if (!texture && !image.sprite.empty()) texture = spriteTexture(image.sprite);

  const SDL_FRect dst = toSdl(rect);
  if (texture) {
    SDL_SetTextureColorMod(texture, r, g, b);
    SDL_SetTextureAlphaMod(texture, a);
    SDL_RenderCopyF(renderer_, texture, nullptr, &dst);
  } else {
    // No picture (or one that cannot be loaded, which was logged): the plain rectangle.
    SDL_SetRenderDrawColor(renderer_, r, g, b, a);
    SDL_RenderFillRectF(renderer_, &dst);
  }
}

void TreeDrawer::drawText(const Text& text, const Rect& rect, float pixelsPerUnit) {
  if (text.text.empty()) return;
  const Uint8 a = channel(text.color.a);
  if (a == 0) return;
  const int pixelSize =
      std::clamp(static_cast<int>(std::lround(text.size * pixelsPerUnit)), 1, kMaxFontPixels);
  // A rectangle without width wraps only at line breaks.
  const int wrap = std::max(0, static_cast<int>(std::floor(rect.w * pixelsPerUnit)));
  const Cached& c = textTexture(text, pixelSize, wrap);
  if (!c.texture) return;

  const float w = static_cast<float>(c.width) / pixelsPerUnit;
  const float h = static_cast<float>(c.height) / pixelsPerUnit;
  float x = rect.x;
  if (text.align == Align::Center) x = rect.x + (rect.w - w) / 2.0f;
  if (text.align == Align::Right) x = rect.x + rect.w - w;
  const SDL_FRect dst{x, rect.y + (rect.h - h) / 2.0f, w, h};
  SDL_SetTextureColorMod(c.texture, channel(text.color.r), channel(text.color.g), channel(text.color.b));
  SDL_SetTextureAlphaMod(c.texture, a);
  SDL_RenderCopyF(renderer_, c.texture, nullptr, &dst);
}

SDL_Texture* TreeDrawer::spriteTexture(const std::string& assetPath) {
  if (auto it = sprites_.find(assetPath); it != sprites_.end()) {
    it->second.lastPass = pass_;
    return it->second.texture;
  }
  SDL_Texture* texture = nullptr;
  if (auto file = assets_.imageFile(assetPath)) {
    if (SDL_Surface* s = IMG_Load(file->c_str())) {
      texture = SDL_CreateTextureFromSurface(renderer_, s);
      SDL_FreeSurface(s);
    }
    if (!texture) logOnce("Picture cannot be loaded: " + assetPath + " (" + SDL_GetError() + ")");
  } else {
    logOnce("Picture not found: " + assetPath);
  }
  // JPEG-like pictures without alpha would otherwise ignore the tint's alpha.
  Cached entry{texture, 0, 0, pass_};
  if (texture) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_QueryTexture(texture, nullptr, nullptr, &entry.width, &entry.height);
    spriteBytes_ += static_cast<size_t>(entry.width) * static_cast<size_t>(entry.height) * 4;
  }
  sprites_.emplace(assetPath, entry);
  return texture;
}

SDL_Texture* TreeDrawer::downloadedTexture(const Image& image) {
  auto [it, added] = downloads_.try_emplace(image.downloadedKey());
  Cached& c = it->second;
  c.lastPass = pass_;
  if (!added) return c.texture;

  const std::string& bytes = *image.downloadedBytes();
  // The bytes come from the network: SDL_image checks the format and rejects anything else.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(std::min<size_t>(bytes.size(), INT32_MAX)));
  if (!adopt(c, rw ? IMG_Load_RW(rw, 1) : nullptr))
    log_.write("Downloaded picture cannot be shown (" + std::to_string(bytes.size()) +
               " bytes): " + SDL_GetError());
  return c.texture;
}

const TreeDrawer::Cached& TreeDrawer::textTexture(const Text& text, int pixelSize, int wrapPixels) {
  std::string key = text.text;
  key += '\x1f';
  key += std::to_string(pixelSize) + (text.bold ? "b" : "r") + std::to_string(wrapPixels) +
         std::to_string(static_cast<int>(text.align));
  auto [it, added] = texts_.try_emplace(std::move(key));
  Cached& c = it->second;
  c.lastPass = pass_;
  if (!added) return c;

  TTF_Font* f = font(text.bold, pixelSize);
  if (!f) return c;
  // A word is never split between lines: when one is wider than the rectangle, the whole text
  // is drawn at the size where it fits.
  for (int size = pixelSize; wrapPixels > 0 && size > 1;) {
    const int widest = widestPiece(text.text, measureIn(f));
    if (widest <= wrapPixels) break;
    size = std::max(1, std::min(size - 1, static_cast<int>(int64_t{size} * wrapPixels / widest)));
    TTF_Font* smaller = font(text.bold, size);
    if (!smaller) break;
    f = smaller;
  }
  TTF_SetFontWrappedAlign(f, ttfAlign(text.align));
  // Rasterised in white; the colour is applied when drawing, so a recoloured text reuses it.
  // The lines are broken here and SDL_ttf keeps to them (a wrap length of 0): its own breaking
  // would split a long word, and would count the space at which it breaks into the line's
  // width, which shifts centred and right-aligned lines sideways.
  const std::string lines = breakLines(text.text, wrapPixels, measureIn(f));
  if (!adopt(c, TTF_RenderUTF8_Blended_Wrapped(f, lines.c_str(), SDL_Color{255, 255, 255, 255}, 0)))
    log_.write("Text cannot be drawn at " + std::to_string(pixelSize) + " px: " + SDL_GetError());
  return c;
}

bool TreeDrawer::adopt(Cached& entry, SDL_Surface* surface) {
  if (!surface) return false;
  entry.texture = SDL_CreateTextureFromSurface(renderer_, surface);
  entry.width = surface->w;
  entry.height = surface->h;
  SDL_FreeSurface(surface);
  if (!entry.texture) return false;
  SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
  return true;
}

TTF_Font* TreeDrawer::font(bool bold, int pixelSize) {
  if (!ttfReady_) return nullptr;
  auto [it, added] = fonts_.try_emplace({bold, pixelSize});
  CachedFont& f = it->second;
  f.lastPass = pass_;
  if (added) {
    const std::string file = (bold ? style_.boldFont : style_.regularFont).string();
    // SDL_ttf's point size at its default 72 dpi is the size in pixels.
    f.font = TTF_OpenFont(file.c_str(), pixelSize);
    if (!f.font) logOnce(std::string("Font cannot be opened: ") + file + " (" + TTF_GetError() + ")");
  }
  return f.font;
}

void TreeDrawer::evictUnused() {
  if (pass_ <= kKeepUnusedPasses) return;
  const uint64_t oldest = pass_ - kKeepUnusedPasses;
  auto evict = [oldest](auto& cache) {
    for (auto it = cache.begin(); it != cache.end();) {
      if (it->second.lastPass < oldest) {
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        it = cache.erase(it);
      } else {
        ++it;
      }
    }
  };
  evict(texts_);
  evict(downloads_);
  for (auto it = fonts_.begin(); it != fonts_.end();) {
    if (it->second.lastPass < oldest) {
      if (it->second.font) TTF_CloseFont(it->second.font);
      it = fonts_.erase(it);
    } else {
      ++it;
    }
  }
}

// The sprites drawn longest ago go until the rest fit the budget; a sprite drawn in this pass
// stays, even over the budget.
void TreeDrawer::evictSpritesOverBudget() {
  while (spriteBytes_ > spriteBudgetBytes_) {
    auto oldest = sprites_.end();
    for (auto it = sprites_.begin(); it != sprites_.end(); ++it)
      if (it->second.texture && it->second.lastPass < pass_ &&
          (oldest == sprites_.end() || it->second.lastPass < oldest->second.lastPass))
        oldest = it;
    if (oldest == sprites_.end()) return;
    spriteBytes_ -= static_cast<size_t>(oldest->second.width) * static_cast<size_t>(oldest->second.height) * 4;
    SDL_DestroyTexture(oldest->second.texture);
    sprites_.erase(oldest);
  }
}

void TreeDrawer::logOnce(const std::string& line) {
  if (logged_.insert(line).second) log_.write(line);
}

}  // namespace engine
