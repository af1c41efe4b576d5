// Draws the runtime's object tree with an SDL renderer, in canvas units (720 x 1280): the one
// drawing routine behind the window, its screenshots and the software `shot`. It keeps the
// fonts, the sprite textures and the rasterised texts it made, and frees texts, downloaded
// pictures and font sizes that have not been drawn for a while. Sprites stay across scene
// loads (a screen visited again is not decoded again) up to a memory budget, past which the
// ones drawn longest ago go first.
// Pictures are decoded on worker threads (picture_decoder.h), at the size the screen shows
// them at (a picture shown larger later, or in a larger drawing such as a screenshot, is
// decoded again at its own size, once), and uploaded here, a few each frame; new texts are rasterised here, as many as
// a frame's share of time allows. A frame of the window draws what is ready: a picture still being decoded or a text
// not rasterised yet leaves its place empty (what lies under it shows) until it arrives, and a downloaded picture shows
// the sprite it replaces until then; never another picture. prepare() tells the window whether everything is ready, so
// that it can keep the screen before up meanwhile. A complete drawing (screenshots, the software `shot`) waits for
// every picture and text it shows. Once a frame's own pictures are in, the pictures of hidden objects (panels a player
// can open) and the style's ahead-of-need list are decoded while the budget has room. Every texture the drawer makes
// (pictures, texts, and the white pixel that plain rectangles are drawn with) has one pixel format, blending and scale
// quality: a renderer that compiles its drawing code per state (a software GL rasteriser does, at the first draw of
// each) compiles one for the whole tree. Relies on SDL2, SDL2_ttf (the font files the caller's style names) and
// SDL2_image.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/platforms/desktop/window/picture_decoder.h"
#include "engine/platforms/desktop/window/window.h"
#include "engine/types.h"

struct SDL_Renderer;
struct SDL_RendererInfo;
struct SDL_Texture;
struct SDL_Surface;
// SDL_ttf's own name for its font type, declared here so that this header needs none of its.
typedef struct _TTF_Font TTF_Font;  // NOLINT(bugprone-reserved-identifier)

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
  // How many passes go by before a sprite whose file was missing is looked for again (about
  // half a second of frames): a file may arrive while the game runs (a page's later package).
  static constexpr uint64_t kLookAgainPasses = 30;
  // Decoded pictures are uploaded until this much of a frame is spent (at least one a frame).
  static constexpr double kUploadSecondsPerFrame = 0.002;
  // New texts are rasterised until this much of a frame is spent (at least one a frame); the
  // rest wait for the next frames.
  static constexpr double kTextSecondsPerFrame = 0.002;

  // What a drawing shows of pictures not decoded yet.
  enum class Drawing {
    Complete,  // waits for them: the drawing shows everything (screenshots, tests)
    AsReady,   // leaves them out until they arrive (the window's frames)
  };

  // Texts rasterised before there is a renderer: the first screen's, made on a thread of
  // their own while the window and its renderer are being made (tree_drawer.cpp).
  struct EarlyTexts;
  // Pictures whose decoding began before there was a renderer: the first screen's, decoded
  // while the window and its renderer are being made, and its texts. Handed to the drawer,
  // which takes them as if it had asked for them itself.
  struct EarlyPictures {
    std::unique_ptr<PictureDecoder> decoder;
    std::vector<std::string> sprites;         // asset paths asked for
    std::vector<PictureDecoder::Size> sizes;  // the size each was asked at
    std::shared_ptr<EarlyTexts> texts;        // null: the first frame makes them
  };
  // Asks a new decoder for the sprites the tree shows now, converted to `pixelFormat` (the
  // format the renderer is expected to take; another one is converted at the upload), each at
  // the largest size it is shown at with `pixelsPerUnit` output pixels to a canvas unit (the
  // scale the window is expected to have).
  static EarlyPictures decodeShownPictures(const Runtime& runtime, uint32_t pixelFormat, float pixelsPerUnit);
  // Starts rasterising the texts the tree shows now on a thread of its own, in the style's
  // fonts and as a drawing with `pixelsPerUnit` would, converted to `pixelFormat`. Null when
  // no thread can be started (the first frame makes them then). The thread is the only user
  // of SDL_ttf until the drawer takes its texts.
  static std::shared_ptr<EarlyTexts> rasteriseShownTexts(const Runtime& runtime, const DrawStyle& style,
                                                         uint32_t pixelFormat, float pixelsPerUnit);

  // The one pixel format of a renderer's textures: for OpenGL renderers the bytes R, G, B, A
  // (ABGR8888), the order OpenGL keeps RGBA textures in, so that an upload is a plain copy
  // (the GL driver swizzles every pixel of another order); for the others their first format,
  // the one they draw fastest.
  static uint32_t textureFormat(const SDL_RendererInfo& info);
  // The format of the textures of the renderer that SDL will make for a window (the render
  // driver the hint names, else the first accelerated one), before it is made.
  static uint32_t expectedTextureFormat();

  // The renderer must outlive the drawer (the drawer's textures belong to it).
  TreeDrawer(SDL_Renderer* renderer, const Assets& assets, Log& log, const DrawStyle& style,
             size_t spriteBudgetBytes = kSpriteBudgetBytes, EarlyPictures early = {});
  ~TreeDrawer();
  TreeDrawer(const TreeDrawer&) = delete;
  TreeDrawer& operator=(const TreeDrawer&) = delete;

  // Draws every shown object over whatever the target holds. The renderer maps canvas units
  // to its output; `pixelsPerUnit` is that scale, so that texts are rasterised at the size
  // they appear with instead of being stretched.
  void draw(Runtime& runtime, float pixelsPerUnit, Drawing drawing = Drawing::Complete);
  // The first half of a window frame, before it draws anything: uploads what was decoded, asks
  // for the pictures the tree shows and rasterises its new texts within the frame's share.
  // True when everything the tree shows is ready. A drawing AsReady that follows uses it (one
  // pass); a frame that is not drawn after all (the window keeps the screen before) leaves it.
  bool prepare(Runtime& runtime, float pixelsPerUnit);
  // The same for a frame that must show the tree whole (the window's first, with nothing on
  // the screen to keep meanwhile): every text is made and every picture waited for and
  // uploaded, whatever the frame's share.
  void prepareWhole(Runtime& runtime, float pixelsPerUnit);
  // True when the prepared drawing is exactly the last drawing AsReady (the same pictures and
  // texts at the same places and tints): what the window shows already. Then the window need
  // not draw it again, and keepDrawn() ends the pass instead of draw().
  bool preparedIsDrawn() const;
  void keepDrawn(Runtime& runtime);
  // What the window shows is no longer the last drawing (it was resized or uncovered).
  void forgetDrawn() { drawnValid_ = false; }
  void setTextSecondsPerFrame(double seconds) { textSecondsPerFrame_ = seconds; }

  // What the last pass made beside drawing (for the frame-time record): the texts it
  // rasterised and the decoded pictures it uploaded, and the seconds each took.
  int textsMade() const { return textsThisPass_; }
  double textSeconds() const { return ticksToSeconds(textTicks_); }
  int uploadsMade() const { return uploadsThisPass_; }
  double uploadSeconds() const { return ticksToSeconds(uploadTicks_); }

  // What the caches hold now (for tests of the eviction and of the decoding).
  size_t cachedTextCount() const { return texts_.size(); }
  size_t cachedFontCount() const { return fonts_.size(); }
  size_t cachedSpriteBytes() const { return spriteBytes_; }
  bool spriteReady(const std::string& assetPath) const;
  // The distinct drawing states (pixel format, blend mode and scale quality of a texture, or a
  // filled rectangle) of the last drawing: what the renderer makes drawing code for.
  size_t drawingStates() const;
  // Blocks until the decoder has finished every picture asked so far; the next drawing
  // uploads them (tests step the decoding with it instead of waiting on the clock).
  void waitForPictures() { decoder_->waitForAll(); }
  // Pictures asked of the decoder and not yet uploaded or dropped.
  size_t picturesInFlight() const { return decoder_->outstanding() + received_.size(); }

 private:
  struct Cached {
    SDL_Texture* texture = nullptr;  // null: pending, or it could not be made (logged once)
    int width = 0;                   // in output pixels
    int height = 0;
    uint64_t lastPass = 0;
    bool pending = false;  // a picture being decoded
    bool ahead = false;    // asked ahead of need, not drawn yet
    // Sprites: the size the decoding was asked at, the picture's own size once decoded, and
    // whether it is being decoded again at its own size while the smaller texture is shown.
    PictureDecoder::Size asked;
    int naturalWidth = 0;
    int naturalHeight = 0;
    bool enlarging = false;
    // A sprite whose file was not found, and the pass that last looked for it: it is looked for
    // again now and then, since a page's later data package may bring it (kLookAgainPasses).
    bool missing = false;
    uint64_t lookedFor = 0;
  };
  struct CachedFont {
    TTF_Font* font = nullptr;
    uint64_t lastPass = 0;
  };
  // One call of a drawing: a texture (a picture or a text) or, without one, a plain rectangle.
  struct Draw {
    SDL_Texture* texture = nullptr;
    Rect dst{};  // in canvas units
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Draw&) const = default;
  };

  // The walks of a pass: each adds the branch's calls to the plan, asking for the pictures
  // and making the texts it needs on the way.
  void drawBranch(Object& object, float pixelsPerUnit);
  void drawImage(const Image& image, const Rect& rect, float pixelsPerUnit);
  void drawText(const Text& text, const Rect& rect, float pixelsPerUnit);
  void startPass(Runtime& runtime, bool budgeted);
  // What every pass does after its drawing, or instead of it (keepDrawn).
  void endPass(Runtime& runtime, Drawing drawing);
  void destroy(SDL_Texture* texture);
  // The sprite's entry, asking for its decoding at `shown` when it is new, and for a larger one
  // when it is shown larger than it was decoded.
  const Cached& sprite(const std::string& assetPath, PictureDecoder::Size shown);
  const Cached& downloaded(const Image& image, PictureDecoder::Size shown);
  // Uploads decoded pictures: all of them, or until the frame's upload time is spent.
  void uploadDecoded(bool all);
  void upload(PictureDecoder::Decoded& decoded);
  // Withdraws pictures asked for and no longer drawn (their screen was left).
  void withdrawUnwanted();
  void askAhead(Runtime& runtime);
  void collectHiddenSprites(const Object& object, bool hidden);
  // The text's entry; null when the frame's share of rasterising is spent. Its lines are broken
  // at `wrapPixels` and, when there are more than one, fit `heightPixels` (0: no limit).
  const Cached* textTexture(const Text& text, int pixelSize, int wrapPixels, int heightPixels);
  void rasterise(Cached& entry, const Text& text, int pixelSize, int wrapPixels, int heightPixels);
  TTF_Font* font(bool bold, int pixelSize);
  // Turns a surface into the entry's texture (blending on) and frees it; false when null.
  bool adopt(Cached& entry, SDL_Surface* surface);
  void evictUnused();
  void evictSpritesOverBudget();
  void logOnce(const std::string& line);
  static double ticksToSeconds(uint64_t ticks);

  SDL_Renderer* renderer_;
  const uint32_t format_;         // of every texture
  SDL_Texture* plain_ = nullptr;  // one white pixel; null: rectangles are filled instead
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

  // The pass under way: its roots in drawing order, its calls, and what it left out or spent.
  std::vector<Object*> roots_;
  std::vector<Draw> plan_;
  std::vector<Draw> drawn_;  // the calls of the last drawing AsReady
  bool drawnValid_ = false;
  bool prepared_ = false;     // prepare() ran for the drawing to come
  bool budgeted_ = false;     // a window frame: new texts within the frame's share
  bool leftOut_ = false;      // a picture or a text the pass shows is not ready
  bool plainDrawn_ = false;   // the pass drew a plain rectangle with the white pixel
  bool filledDrawn_ = false;  // or filled one (no white pixel)
  int textsThisPass_ = 0;
  uint64_t textTicks_ = 0;  // performance-counter ticks spent rasterising in the pass
  int uploadsThisPass_ = 0;
  uint64_t uploadTicks_ = 0;  // and uploading
  // What an upload has taken per pixel, measured on pictures of at least kRatePixels (smaller
  // ones cost mostly their call).
  static constexpr double kRatePixels = 128 * 128;
  double uploadTicksPerPixel_ = 0;
  double textSecondsPerFrame_ = kTextSecondsPerFrame;

  std::unique_ptr<PictureDecoder> decoder_;
  std::deque<PictureDecoder::Decoded> received_;  // decoded, waiting for their upload
  size_t pendingCount_ = 0;                       // entries waiting for the decoder
  std::deque<std::string> aheadList_;             // sprites to decode ahead of need
  std::string aheadScene_;                        // the scene whose hidden sprites were listed
  size_t aheadRoots_ = 0;
  bool aheadStyleListed_ = false;
};

}  // namespace engine
