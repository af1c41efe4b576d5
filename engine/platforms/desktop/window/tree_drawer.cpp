// Drawing the object tree (see tree_drawer.h).
// Order: root objects by layer (equal layers keep creation order), each branch depth first,
// parents before their children; a hidden object hides its whole branch. An object draws its
// image (or a plain rectangle), then its text on top.
#include "engine/platforms/desktop/window/tree_drawer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <system_error>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/assets.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/platforms/desktop/window/line_breaks.h"
#include "engine/runtime.h"
#include "engine/ui.h"

namespace engine {

namespace {

// Larger font sizes only make surfaces no texture can hold.
constexpr int kMaxFontPixels = 1024;

Uint8 channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

SDL_FRect toSdl(const Rect& r) { return SDL_FRect{r.x, r.y, r.w, r.h}; }

int ttfAlign(Align a) {
  switch (a) {
    case Align::Left:
      return TTF_WRAPPED_ALIGN_LEFT;
    case Align::Right:
      return TTF_WRAPPED_ALIGN_RIGHT;
    case Align::Center:
      break;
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

namespace {

// The decoder's key of a downloaded picture, apart from every sprite's asset path.
std::string downloadKey(const Image& image) { return std::string("\x01") + image.downloadedKey(); }

uint32_t formatOf(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) == 0) return TreeDrawer::textureFormat(info);
  return SDL_PIXELFORMAT_ARGB8888;
}

// The plain rectangles' texture: one white pixel in the drawer's format, tinted when drawn.
SDL_Texture* whitePixel(SDL_Renderer* renderer, uint32_t format) {
  SDL_Texture* t = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, 1, 1);
  const Uint32 white = 0xffffffffu;  // every channel full, whatever their order
  if (t && SDL_UpdateTexture(t, nullptr, &white, sizeof white) == 0 &&
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND) == 0)
    return t;
  if (t) SDL_DestroyTexture(t);
  return nullptr;
}

// The size in output pixels a rectangle of the canvas covers; a side without length asks for
// the picture's own.
PictureDecoder::Size shownSize(const Rect& rect, float pixelsPerUnit) {
  auto side = [pixelsPerUnit](float units) {
    const float pixels = std::min(units * pixelsPerUnit, 1e6f);
    return pixels > 0.0f ? std::max(1, static_cast<int>(std::ceil(pixels - 0.01f))) : 0;
  };
  return {side(rect.w), side(rect.h)};
}

// The larger of two sizes, side by side (0, the picture's own size, is the largest).
PictureDecoder::Size larger(PictureDecoder::Size a, PictureDecoder::Size b) {
  auto side = [](int x, int y) { return x == 0 || y == 0 ? 0 : std::max(x, y); };
  return {side(a.width, b.width), side(a.height, b.height)};
}

bool exceeds(PictureDecoder::Size a, PictureDecoder::Size b) {
  auto side = [](int x, int y) { return y != 0 && (x == 0 || x > y); };
  return side(a.width, b.width) || side(a.height, b.height);
}

// The pixel size of a text, the width its lines are broken at and the height its lines must
// fit in, drawn in `rect`.
struct TextPixels {
  int size = 0;
  int wrap = 0;
  int height = 0;
};
TextPixels textPixels(const Text& text, const Rect& rect, float pixelsPerUnit) {
  // A rectangle without width wraps only at line breaks; one without height sets no limit.
  return {std::clamp(static_cast<int>(std::lround(text.size * pixelsPerUnit)), 1, kMaxFontPixels),
          std::max(0, static_cast<int>(std::floor(rect.w * pixelsPerUnit))),
          std::max(0, static_cast<int>(std::floor(rect.h * pixelsPerUnit)))};
}

// What the rasterising of a text reads of it.
struct TextLook {
  std::string text;
  bool bold = false;
  Align align = Align::Center;
};
TextLook lookOf(const Text& text) { return {text.text, text.bold, text.align}; }

// A rasterised text's entry in the text cache.
std::string textKey(const TextLook& text, TextPixels pixels) {
  std::string key = text.text;
  key += '\x1f';
  key += std::to_string(pixels.size) + (text.bold ? "b" : "r") + std::to_string(pixels.wrap) + "x" +
         std::to_string(pixels.height) + "a" + std::to_string(static_cast<int>(text.align));
  return key;
}

// Whether a text broken into `lines` at `font` fits a rectangle `height` pixels high: one
// line always does (a single line is drawn at its size, as the screens were laid out), more
// must stack within the height.
bool linesFit(const std::string& lines, TTF_Font* font, int height) {
  const auto count = 1 + std::count(lines.begin(), lines.end(), '\n');
  return height <= 0 || count == 1 || count * TTF_FontLineSkip(font) <= height;
}

// A text rasterised in white (the colour is applied when drawing, so that a recoloured text
// reuses it) at its pixel size, broken into lines at the wrap width; `fontAt` gives the text's
// font at a size. Null when there is no font or SDL_ttf fails.
SDL_Surface* rasteriseText(const TextLook& text, TextPixels pixels, const std::function<TTF_Font*(int)>& fontAt) {
  TTF_Font* f = fontAt(pixels.size);
  if (!f) return nullptr;
  // A word is never split between lines: when one is wider than the rectangle, the whole text
  // is drawn at the size where it fits.
  int size = pixels.size;
  while (pixels.wrap > 0 && size > 1) {
    const int widest = widestPiece(text.text, measureIn(f));
    if (widest <= pixels.wrap) break;
    size = std::max(1, std::min(size - 1, static_cast<int>(int64_t{size} * pixels.wrap / widest)));
    TTF_Font* smaller = fontAt(size);
    if (!smaller) break;
    f = smaller;
  }
  // The lines are broken here and SDL_ttf keeps to them (a wrap length of 0): its own breaking
  // would split a long word, and would count the space at which it breaks into the line's
  // width, which shifts centred and right-aligned lines sideways.
  std::string lines = breakLines(text.text, pixels.wrap, measureIn(f));
  // Lines that would stack out of the rectangle (over the texts above and below it) are drawn
  // at the largest size at which they fit its height, found by halving the sizes between.
  if (!linesFit(lines, f, pixels.height)) {
    int fits = 1, over = size;
    while (over - fits > 1) {
      const int mid = fits + (over - fits) / 2;
      TTF_Font* tried = fontAt(mid);
      if (tried && linesFit(breakLines(text.text, pixels.wrap, measureIn(tried)), tried, pixels.height)) fits = mid;
      else over = mid;
    }
    if (TTF_Font* smaller = fontAt(fits)) {
      f = smaller;
      lines = breakLines(text.text, pixels.wrap, measureIn(f));
    }
  }
  TTF_SetFontWrappedAlign(f, ttfAlign(text.align));
  return TTF_RenderUTF8_Blended_Wrapped(f, lines.c_str(), SDL_Color{255, 255, 255, 255}, 0);
}

// A text of the first screen to rasterise early.
struct TextJob {
  std::string key;
  TextLook text;
  TextPixels pixels;
};

// The shown texts of a branch, by the rules of drawBranch and drawText, each once.
void collectShownTexts(const Object& object, float pixelsPerUnit, std::vector<TextJob>& out) {
  if (object.removed() || !object.shownSelf()) return;
  if (const auto* text = object.get<Text>(); text && !text->text.empty() && channel(text->color.a) > 0) {
    const TextPixels pixels = textPixels(*text, object.worldRect(), pixelsPerUnit);
    std::string key = textKey(lookOf(*text), pixels);
    if (std::none_of(out.begin(), out.end(), [&](const TextJob& j) { return j.key == key; }))
      out.push_back({std::move(key), lookOf(*text), pixels});
  }
  for (const auto& child : object.children()) collectShownTexts(*child, pixelsPerUnit, out);
}

// The shown sprites of a branch, by the rules of drawBranch and drawImage, each with the
// largest size it is shown at.
void collectShownSprites(const Object& object, float pixelsPerUnit, std::vector<std::string>& paths,
                         std::vector<PictureDecoder::Size>& sizes) {
  if (object.removed() || !object.shownSelf()) return;
  if (const auto* image = object.get<Image>(); image && !image->sprite.empty() && image->color.a > 0.0f) {
    const PictureDecoder::Size size = shownSize(object.worldRect(), pixelsPerUnit);
    if (auto it = std::find(paths.begin(), paths.end(), image->sprite); it != paths.end()) {
      auto& known = sizes[static_cast<size_t>(it - paths.begin())];
      known = larger(known, size);
    } else {
      paths.push_back(image->sprite);
      sizes.push_back(size);
    }
  }
  for (const auto& child : object.children()) collectShownSprites(*child, pixelsPerUnit, paths, sizes);
}

}  // namespace

uint32_t TreeDrawer::textureFormat(const SDL_RendererInfo& info) {
  const bool openGl = std::strcmp(info.name, "opengl") == 0 || std::strcmp(info.name, "opengles2") == 0;
  const auto* end = info.texture_formats + info.num_texture_formats;
  if (openGl && std::find(info.texture_formats, end, SDL_PIXELFORMAT_ABGR8888) != end) return SDL_PIXELFORMAT_ABGR8888;
  return info.num_texture_formats > 0 ? info.texture_formats[0] : static_cast<uint32_t>(SDL_PIXELFORMAT_ARGB8888);
}

uint32_t TreeDrawer::expectedTextureFormat() {
  const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info{};
    if (SDL_GetRenderDriverInfo(i, &info) != 0) continue;
    const bool chosen = named && *named ? SDL_strcasecmp(named, info.name) == 0
                                        : (info.flags & static_cast<Uint32>(SDL_RENDERER_ACCELERATED)) != 0;
    if (chosen) return textureFormat(info);
  }
  return SDL_PIXELFORMAT_ARGB8888;
}

struct TreeDrawer::EarlyTexts {
  std::thread worker;
  // Written by the worker, read once it is joined (finish()).
  bool ttfReady = false;  // holds a reference of SDL_ttf
  std::map<std::pair<bool, int>, TTF_Font*> fonts;
  std::vector<std::pair<std::string, SDL_Surface*>> made;  // text cache key, surface

  void finish() {
    if (worker.joinable()) worker.join();
  }
  // What no drawer took is given back.
  ~EarlyTexts() {
    finish();
    for (auto& [_, surface] : made) SDL_FreeSurface(surface);
    for (auto& [_, font] : fonts)
      if (font) TTF_CloseFont(font);
    if (ttfReady) TTF_Quit();
  }
};

std::shared_ptr<TreeDrawer::EarlyTexts> TreeDrawer::rasteriseShownTexts(const Runtime& runtime, const DrawStyle& style,
                                                                        uint32_t pixelFormat, float pixelsPerUnit) {
  std::vector<TextJob> jobs;
  for (const auto& r : runtime.roots()) collectShownTexts(*r, pixelsPerUnit, jobs);
  auto early = std::make_shared<EarlyTexts>();
  if (jobs.empty()) return early;
  try {
    early->worker = std::thread(
        [texts = early.get(), jobs = std::move(jobs), regular = style.regularFont, bold = style.boldFont, pixelFormat] {
          texts->ttfReady = TTF_Init() == 0;
          for (const TextJob& job : jobs) {
            if (!texts->ttfReady) break;
            auto fontAt = [&](int size) {
              auto [it, added] = texts->fonts.try_emplace({job.text.bold, size}, nullptr);
              // SDL_ttf's point size at its default 72 dpi is the size in pixels.
              if (added) it->second = TTF_OpenFont((job.text.bold ? bold : regular).c_str(), size);
              return it->second;
            };
            SDL_Surface* surface = rasteriseText(job.text, job.pixels, fontAt);
            if (surface && surface->format->format != pixelFormat) {
              SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, pixelFormat, 0);
              SDL_FreeSurface(surface);
              surface = converted;
            }
            // A text that could not be made here is made (and its failure told) by the drawing.
            if (surface) texts->made.emplace_back(job.key, surface);
          }
          SDL_TLSCleanup();  // SDL's per-thread data of a thread it did not create
        });
  } catch (const std::system_error&) {
    return nullptr;
  }
  return early;
}

TreeDrawer::EarlyPictures TreeDrawer::decodeShownPictures(const Runtime& runtime, uint32_t pixelFormat,
                                                          float pixelsPerUnit) {
  EarlyPictures early;
  early.decoder = std::make_unique<PictureDecoder>(pixelFormat);
  std::vector<std::string> shown;
  std::vector<PictureDecoder::Size> sizes;
  for (const auto& r : runtime.roots()) collectShownSprites(*r, pixelsPerUnit, shown, sizes);
  for (size_t i = 0; i < shown.size(); ++i) {
    auto file = runtime.assets().imageFile(shown[i]);
    if (!file) continue;  // the drawing logs it
    early.decoder->decodeFile(shown[i], std::move(*file), PictureDecoder::Urgency::Now, sizes[i]);
    early.sprites.push_back(std::move(shown[i]));
    early.sizes.push_back(sizes[i]);
  }
  return early;
}

TreeDrawer::TreeDrawer(SDL_Renderer* renderer, const Assets& assets, Log& log, const DrawStyle& style,
                       size_t spriteBudgetBytes, EarlyPictures early)
    : renderer_(renderer),
      format_(formatOf(renderer)),
      plain_(whitePixel(renderer, format_)),
      assets_(assets),
      log_(log),
      style_(style),
      spriteBudgetBytes_(spriteBudgetBytes),
      decoder_(early.decoder ? std::move(early.decoder) : std::make_unique<PictureDecoder>(format_)) {
  for (size_t i = 0; i < early.sprites.size(); ++i) {
    Cached& c = sprites_[early.sprites[i]];
    c.pending = true;
    c.asked = i < early.sizes.size() ? early.sizes[i] : PictureDecoder::Size{};
    ++pendingCount_;
  }
  if (early.texts) {
    // The first screen's texts: their SDL_ttf reference and fonts become the drawer's.
    EarlyTexts& texts = *early.texts;
    texts.finish();
    ttfReady_ = std::exchange(texts.ttfReady, false);
    for (auto& [size, font] : texts.fonts)
      if (font) fonts_[size].font = std::exchange(font, nullptr);
    for (auto& [key, surface] : texts.made) adopt(texts_[key], std::exchange(surface, nullptr));
    texts.made.clear();
  }
  // TTF_Init counts its callers, so every drawer takes and gives back its own reference.
  if (!ttfReady_) ttfReady_ = TTF_Init() == 0;
  if (!ttfReady_) log_.write(std::string("Texts cannot be drawn: ") + TTF_GetError());
}

TreeDrawer::~TreeDrawer() {
  decoder_.reset();  // its workers stop before the surfaces go
  for (auto& d : received_)
    if (d.surface) SDL_FreeSurface(d.surface);
  for (auto& [_, c] : texts_)
    if (c.texture) SDL_DestroyTexture(c.texture);
  for (auto& [_, c] : downloads_)
    if (c.texture) SDL_DestroyTexture(c.texture);
  for (auto& [_, c] : sprites_)
    if (c.texture) SDL_DestroyTexture(c.texture);
  for (auto& [_, f] : fonts_)
    if (f.font) TTF_CloseFont(f.font);
  if (ttfReady_) TTF_Quit();
  if (plain_) SDL_DestroyTexture(plain_);
}

size_t TreeDrawer::drawingStates() const {
  std::set<std::tuple<Uint32, int, int>> states;
  auto add = [&states](SDL_Texture* t) {
    Uint32 format = 0;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_ScaleMode scale = SDL_ScaleModeNearest;
    SDL_QueryTexture(t, &format, nullptr, nullptr, nullptr);
    SDL_GetTextureBlendMode(t, &blend);
    SDL_GetTextureScaleMode(t, &scale);
    states.emplace(format, static_cast<int>(blend), static_cast<int>(scale));
  };
  for (const auto* cache : {&texts_, &downloads_, &sprites_})
    for (const auto& [_, c] : *cache)
      if (c.texture && c.lastPass == pass_) add(c.texture);
  if (plainDrawn_) add(plain_);
  return states.size() + (filledDrawn_ ? 1 : 0);
}

bool TreeDrawer::prepare(Runtime& runtime, float pixelsPerUnit) {
  startPass(runtime, true);
  uploadDecoded(false);
  for (Object* r : roots_) drawBranch(*r, pixelsPerUnit);
  return !leftOut_;
}

void TreeDrawer::prepareWhole(Runtime& runtime, float pixelsPerUnit) {
  startPass(runtime, false);
  decoder_->waitForAll();
  uploadDecoded(true);
  for (Object* r : roots_) drawBranch(*r, pixelsPerUnit);
  if (decoder_->outstanding() == 0) return;
  // Pictures this pass asked for (new ones, or larger copies of those it has): once they are
  // in, the pass is made again with them.
  decoder_->waitForAll();
  uploadDecoded(true);
  plan_.clear();
  plainDrawn_ = filledDrawn_ = leftOut_ = false;
  for (Object* r : roots_) drawBranch(*r, pixelsPerUnit);
}

bool TreeDrawer::preparedIsDrawn() const { return prepared_ && drawnValid_ && plan_ == drawn_; }

void TreeDrawer::keepDrawn(Runtime& runtime) {
  prepared_ = false;
  endPass(runtime, Drawing::AsReady);
}

void TreeDrawer::startPass(Runtime& runtime, bool budgeted) {
  ++pass_;
  prepared_ = true;
  budgeted_ = budgeted;
  leftOut_ = false;
  plainDrawn_ = filledDrawn_ = false;
  textsThisPass_ = 0;
  textTicks_ = 0;
  uploadsThisPass_ = 0;
  uploadTicks_ = 0;
  plan_.clear();
  roots_.clear();
  for (const auto& r : runtime.roots()) roots_.push_back(r.get());
  std::stable_sort(roots_.begin(), roots_.end(), [](const Object* a, const Object* b) { return a->layer < b->layer; });
}

void TreeDrawer::draw(Runtime& runtime, float pixelsPerUnit, Drawing drawing) {
  if (drawing == Drawing::Complete) {
    prepareWhole(runtime, pixelsPerUnit);
  } else if (!prepared_) {
    prepare(runtime, pixelsPerUnit);
  }
  prepared_ = false;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  for (const Draw& d : plan_) {
    if (d.texture) {
      SDL_SetTextureColorMod(d.texture, d.r, d.g, d.b);
      SDL_SetTextureAlphaMod(d.texture, d.a);
      const SDL_FRect dst = toSdl(d.dst);
      SDL_RenderCopyF(renderer_, d.texture, nullptr, &dst);
    } else {
      const SDL_FRect dst = toSdl(d.dst);
      SDL_SetRenderDrawColor(renderer_, d.r, d.g, d.b, d.a);
      SDL_RenderFillRectF(renderer_, &dst);
    }
  }
  if (drawing == Drawing::AsReady) {
    drawn_.swap(plan_);
    drawnValid_ = true;
  }
  endPass(runtime, drawing);
}

void TreeDrawer::endPass(Runtime& runtime, Drawing drawing) {
  roots_.clear();
  plan_.clear();
  withdrawUnwanted();
  evictUnused();
  evictSpritesOverBudget();
  if (drawing == Drawing::AsReady) askAhead(runtime);
}

bool TreeDrawer::spriteReady(const std::string& assetPath) const {
  auto it = sprites_.find(assetPath);
  return it != sprites_.end() && it->second.texture;
}

void TreeDrawer::drawBranch(Object& object, float pixelsPerUnit) {
  if (object.removed() || !object.shownSelf()) return;
  const Rect rect = object.worldRect();
  if (const auto* image = object.get<Image>()) drawImage(*image, rect, pixelsPerUnit);
  if (const auto* text = object.get<Text>()) drawText(*text, rect, pixelsPerUnit);
  for (const auto& child : object.children()) drawBranch(*child, pixelsPerUnit);
}

void TreeDrawer::drawImage(const Image& image, const Rect& rect, float pixelsPerUnit) {
  const Uint8 r = channel(image.color.r), g = channel(image.color.g), b = channel(image.color.b),
              a = channel(image.color.a);
  if (a == 0) return;

  // A download being decoded, or one that cannot be shown, leaves the sprite it replaces.
  const Cached* picture = nullptr;
  if (image.downloadedBytes()) picture = &downloaded(image, shownSize(rect, pixelsPerUnit));
  if ((!picture || !picture->texture) && !image.sprite.empty())
    picture = &sprite(image.sprite, shownSize(rect, pixelsPerUnit));
  if (picture && picture->pending) {
    leftOut_ = true;
    return;  // its place stays empty until it arrives
  }
  if (picture && picture->texture) {
    plan_.push_back({picture->texture, rect, r, g, b, a});
  } else if (plain_) {
    // No picture (or one that cannot be loaded, which was logged): the plain rectangle, drawn
    // in the pictures' drawing state.
    plan_.push_back({plain_, rect, r, g, b, a});
    plainDrawn_ = true;
  } else {
    plan_.push_back({nullptr, rect, r, g, b, a});  // filled
    filledDrawn_ = true;
  }
}

void TreeDrawer::drawText(const Text& text, const Rect& rect, float pixelsPerUnit) {
  if (text.text.empty()) return;
  const Uint8 a = channel(text.color.a);
  if (a == 0) return;
  const TextPixels pixels = textPixels(text, rect, pixelsPerUnit);
  const Cached* made = textTexture(text, pixels.size, pixels.wrap, pixels.height);
  if (!made) {
    leftOut_ = true;  // over this frame's share of rasterising: a later frame makes it
    return;
  }
  const Cached& c = *made;
  if (!c.texture) return;

  const float w = static_cast<float>(c.width) / pixelsPerUnit;
  const float h = static_cast<float>(c.height) / pixelsPerUnit;
  float x = rect.x;
  if (text.align == Align::Center) x = rect.x + (rect.w - w) / 2.0f;
  if (text.align == Align::Right) x = rect.x + rect.w - w;
  plan_.push_back({c.texture, Rect{x, rect.y + (rect.h - h) / 2.0f, w, h}, channel(text.color.r), channel(text.color.g),
                   channel(text.color.b), a});
}

const TreeDrawer::Cached& TreeDrawer::sprite(const std::string& assetPath, PictureDecoder::Size shown) {
  auto [it, added] = sprites_.try_emplace(assetPath);
  Cached& c = it->second;
  c.lastPass = pass_;
  if (!added && c.missing && pass_ - c.lookedFor >= kLookAgainPasses) {
    c.missing = false;  // looked for again below
  } else if (!added) {
    if (c.missing) return c;
    if (c.ahead) {
      c.ahead = false;
      if (c.pending) decoder_->hurry(assetPath);
    }
    if (c.pending && exceeds(shown, c.asked)) {
      // Shown larger than asked before its decoding started: the job asks for more. Once it
      // has started, the texture is found too small when it arrives.
      if (decoder_->enlarge(assetPath, shown)) c.asked = larger(c.asked, shown);
    } else if (c.texture && !c.enlarging && exceeds(shown, {c.width, c.height}) &&
               (c.width < c.naturalWidth || c.height < c.naturalHeight)) {
      // Shown larger than decoded: decoded again at its own size (once, however it grows, as
      // in an animation), the smaller texture shown meanwhile.
      if (auto file = assets_.imageFile(assetPath)) {
        c.enlarging = true;
        c.asked = {};
        decoder_->decodeFile(assetPath, std::move(*file), PictureDecoder::Urgency::Now);
      }
    }
    return c;
  }
  if (auto file = assets_.imageFile(assetPath)) {
    c.pending = true;
    c.asked = shown;
    ++pendingCount_;
    decoder_->decodeFile(assetPath, std::move(*file), PictureDecoder::Urgency::Now, shown);
  } else {
    logOnce("Picture not found: " + assetPath);  // drawn as the plain rectangle meanwhile
    c.missing = true;
    c.lookedFor = pass_;
  }
  return c;
}

const TreeDrawer::Cached& TreeDrawer::downloaded(const Image& image, PictureDecoder::Size shown) {
  const std::string key = downloadKey(image);
  auto [it, added] = downloads_.try_emplace(key);
  Cached& c = it->second;
  c.lastPass = pass_;
  if (!added) {
    if (c.pending && exceeds(shown, c.asked)) {
      if (decoder_->enlarge(key, shown)) c.asked = larger(c.asked, shown);
    } else if (c.texture && !c.enlarging && exceeds(shown, {c.width, c.height}) &&
               (c.width < c.naturalWidth || c.height < c.naturalHeight)) {
      // Shown larger than decoded (it grows in): decoded again at the size shown now, the
      // smaller texture shown meanwhile. Never at more than the size shown, since the
      // picture's own may be as large as the limit allows.
      c.enlarging = true;
      c.asked = shown;
      decoder_->decodeBytes(key, image.sharedDownloadedBytes(), PictureDecoder::Urgency::Now, shown);
    }
    return c;
  }
  c.pending = true;
  c.asked = shown;
  ++pendingCount_;
  // The bytes come from the network: the decoder checks their size and format and rejects
  // anything else, and scales the picture down to the size it is shown at on its thread, so
  // that the upload here is of no more pixels than the screen shows.
  decoder_->decodeBytes(key, image.sharedDownloadedBytes(), PictureDecoder::Urgency::Now, shown);
  return c;
}

// A frame's uploads stop before the one that would take it past its share, by the time the
// uploads so far took per pixel (a full-screen picture costs several small ones).
void TreeDrawer::uploadDecoded(bool all) {
  for (auto& d : decoder_->takeDecoded()) received_.push_back(std::move(d));
  const Uint64 start = SDL_GetPerformanceCounter();
  const double allowed = kUploadSecondsPerFrame * static_cast<double>(SDL_GetPerformanceFrequency());
  for (bool first = true; !received_.empty(); first = false) {
    const SDL_Surface* surface = received_.front().surface;
    const double pixels = surface ? static_cast<double>(surface->w) * static_cast<double>(surface->h) : 0.0;
    const Uint64 before = SDL_GetPerformanceCounter();
    if (!all && !first && static_cast<double>(before - start) + pixels * uploadTicksPerPixel_ > allowed) break;
    PictureDecoder::Decoded d = std::move(received_.front());
    received_.pop_front();
    upload(d);
    ++uploadsThisPass_;
    // The slowest rate of late, easing back down: an upload is not taken for cheaper than it was.
    if (pixels >= kRatePixels) {
      const double rate = static_cast<double>(SDL_GetPerformanceCounter() - before) / pixels;
      uploadTicksPerPixel_ = std::max(rate, uploadTicksPerPixel_ * 0.75 + rate * 0.25);
    }
  }
  uploadTicks_ += SDL_GetPerformanceCounter() - start;
}

void TreeDrawer::upload(PictureDecoder::Decoded& d) {
  const bool isDownload = !d.key.empty() && d.key.front() == '\x01';
  auto& cache = isDownload ? downloads_ : sprites_;
  auto it = cache.find(d.key);
  if (it == cache.end() || !(it->second.pending || it->second.enlarging)) {  // withdrawn or evicted meanwhile
    if (d.surface) SDL_FreeSurface(d.surface);
    return;
  }
  Cached& c = it->second;
  c.naturalWidth = d.naturalWidth;
  c.naturalHeight = d.naturalHeight;
  if (c.enlarging) {
    // The larger copy replaces the texture shown; should it fail, the smaller one stays.
    c.enlarging = false;
    Cached larger;
    if (!adopt(larger, d.surface)) return;
    // Downloads are outside the sprites' budget.
    if (!isDownload) spriteBytes_ -= static_cast<size_t>(c.width) * static_cast<size_t>(c.height) * 4;
    destroy(c.texture);
    c.texture = larger.texture;
    c.width = larger.width;
    c.height = larger.height;
    if (!isDownload) spriteBytes_ += static_cast<size_t>(c.width) * static_cast<size_t>(c.height) * 4;
    return;
  }
  c.pending = false;
  --pendingCount_;
  const size_t bytes = d.surface ? static_cast<size_t>(d.surface->w) * static_cast<size_t>(d.surface->h) * 4 : 0;
  if (c.ahead && spriteBytes_ + bytes > spriteBudgetBytes_) {
    // Asked ahead of need and no room for it: dropped, and no more is asked ahead.
    if (d.surface) SDL_FreeSurface(d.surface);
    cache.erase(it);
    aheadList_.clear();
    return;
  }
  const std::string error = d.surface ? std::string() : d.error;
  if (!adopt(c, d.surface)) {
    const std::string why = error.empty() ? std::string(SDL_GetError()) : error;
    if (isDownload)
      log_.write("Downloaded picture cannot be shown (" + std::to_string(d.inputBytes) + " bytes): " + why);
    else logOnce("Picture cannot be loaded: " + d.key + " (" + why + ")");
    c.width = c.height = 0;
    return;
  }
  if (!isDownload) spriteBytes_ += static_cast<size_t>(c.width) * static_cast<size_t>(c.height) * 4;
}

void TreeDrawer::withdrawUnwanted() {
  if (pendingCount_ == 0) return;
  auto sweep = [this](auto& cache) {
    for (auto it = cache.begin(); it != cache.end();) {
      Cached& c = it->second;
      if (c.pending && !c.ahead && c.lastPass < pass_ && decoder_->withdraw(it->first)) {
        --pendingCount_;
        it = cache.erase(it);
      } else {
        ++it;
      }
    }
  };
  sweep(sprites_);
  sweep(downloads_);
}

// Asks for one picture ahead of need at a time, only while the frame's own pictures are all
// in and nothing waits for its upload.
void TreeDrawer::askAhead(Runtime& runtime) {
  if (runtime.activeScene() != aheadScene_ || runtime.roots().size() != aheadRoots_) {
    aheadScene_ = runtime.activeScene();
    aheadRoots_ = runtime.roots().size();
    for (const auto& r : runtime.roots()) collectHiddenSprites(*r, false);
  }
  if (!aheadStyleListed_) {
    aheadStyleListed_ = true;
    aheadList_.insert(aheadList_.end(), style_.aheadPictures.begin(), style_.aheadPictures.end());
  }
  if (aheadList_.empty() || pendingCount_ > 0 || !received_.empty() || spriteBytes_ >= spriteBudgetBytes_) return;
  while (!aheadList_.empty()) {
    std::string path = std::move(aheadList_.front());
    aheadList_.pop_front();
    if (sprites_.count(path)) continue;
    auto file = assets_.imageFile(path);
    if (!file) continue;  // logged if a screen ever shows it
    Cached& c = sprites_[path];
    c.pending = c.ahead = true;
    c.lastPass = pass_;
    ++pendingCount_;
    decoder_->decodeFile(path, std::move(*file), PictureDecoder::Urgency::Ahead);
    return;
  }
}

// The sprites of hidden objects: what a player can open on this screen without a scene load.
void TreeDrawer::collectHiddenSprites(const Object& object, bool hidden) {
  if (object.removed()) return;
  hidden = hidden || !object.shownSelf();
  if (hidden)
    if (const auto* image = object.get<Image>(); image && !image->sprite.empty() && !sprites_.count(image->sprite))
      aheadList_.push_front(image->sprite);
  for (const auto& child : object.children()) collectHiddenSprites(*child, hidden);
}

const TreeDrawer::Cached* TreeDrawer::textTexture(const Text& text, int pixelSize, int wrapPixels, int heightPixels) {
  std::string key = textKey(lookOf(text), {pixelSize, wrapPixels, heightPixels});
  if (auto it = texts_.find(key); it != texts_.end()) {
    it->second.lastPass = pass_;
    return &it->second;
  }
  // A frame rasterises new texts until its share of time is spent, at least one.
  if (budgeted_ && textsThisPass_ > 0 &&
      static_cast<double>(textTicks_) > textSecondsPerFrame_ * static_cast<double>(SDL_GetPerformanceFrequency()))
    return nullptr;
  const Uint64 start = SDL_GetPerformanceCounter();
  ++textsThisPass_;
  Cached& c = texts_[std::move(key)];
  c.lastPass = pass_;
  rasterise(c, text, pixelSize, wrapPixels, heightPixels);
  textTicks_ += SDL_GetPerformanceCounter() - start;
  return &c;
}

void TreeDrawer::rasterise(Cached& c, const Text& text, int pixelSize, int wrapPixels, int heightPixels) {
  if (!font(text.bold, pixelSize)) return;  // logged once
  SDL_Surface* made = rasteriseText(lookOf(text), {pixelSize, wrapPixels, heightPixels},
                                    [&](int size) { return font(text.bold, size); });
  if (!adopt(c, made)) log_.write("Text cannot be drawn at " + std::to_string(pixelSize) + " px: " + SDL_GetError());
}

bool TreeDrawer::adopt(Cached& entry, SDL_Surface* surface) {
  if (!surface) return false;
  entry.width = surface->w;
  entry.height = surface->h;
  if (surface->format->format != format_) {
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, format_, 0);
    SDL_FreeSurface(surface);
    if (!converted) return false;
    surface = converted;
  }
  // A surface in one of the renderer's formats becomes a texture of that format.
  entry.texture = SDL_CreateTextureFromSurface(renderer_, surface);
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

// A texture that goes may have been drawn in the window's last drawing; a new one could take
// its address, so that drawing no longer says what the window shows.
void TreeDrawer::destroy(SDL_Texture* texture) {
  SDL_DestroyTexture(texture);
  drawnValid_ = false;
}

void TreeDrawer::evictUnused() {
  if (pass_ <= kKeepUnusedPasses) return;
  const uint64_t oldest = pass_ - kKeepUnusedPasses;
  auto evict = [this, oldest](auto& cache) {
    for (auto it = cache.begin(); it != cache.end();) {
      // One being decoded is withdrawn, or dropped when it arrives, instead.
      if (it->second.lastPass < oldest && !it->second.pending) {
        if (it->second.texture) destroy(it->second.texture);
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
    destroy(oldest->second.texture);
    sprites_.erase(oldest);
  }
}

double TreeDrawer::ticksToSeconds(uint64_t ticks) {
  return static_cast<double>(ticks) / static_cast<double>(SDL_GetPerformanceFrequency());
}

void TreeDrawer::logOnce(const std::string& line) {
  if (logged_.insert(line).second) log_.write(line);
}

}  // namespace engine
