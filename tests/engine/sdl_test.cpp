// The window backend and its software renderer: what the drawn canvas shows (order, hidden
// branches, pictures and tints, texts in every language the game speaks), that the text cache
// does not grow with a countdown, how the window's events become the runtime's input, and the
// SDL2_mixer device. Nothing here needs a display or a sound card: pictures are drawn by SDL's
// software renderer, the window lives on SDL's offscreen video driver and the sound on its
// dummy audio driver.
#ifdef QUILLMERE_HAVE_SDL

#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platforms/desktop/sound/sdl_audio.h"
#include "engine/platforms/desktop/window/tree_drawer.h"
#include "engine/platforms/desktop/window/window.h"
#include "engine/routine.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "tests/support/no_new_threads.h"
#include "tests/support/test_runtime.h"

using engine::Align;
using engine::Color;
using engine::Image;
using engine::Object;
using engine::Rect;
using engine::Text;
using testing_support::TempDir;
using testing_support::TestRuntime;
using testing_support::TestRuntimeOptions;

namespace {

struct Rgba {
  int r, g, b, a;
};

// The drawing's look in these tests: a navy background and the system's DejaVu fonts.
constexpr Rgba kBackground{0x14, 0x16, 0x3a, 255};
const engine::DrawStyle kStyle{{0x14 / 255.0f, 0x16 / 255.0f, 0x3a / 255.0f, 1.0f},
                               "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                               "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                               {}};

engine::WindowOptions testWindow(int width, int height) {
  engine::WindowOptions options;
  options.width = width;
  options.height = height;
  options.vsync = false;
  options.title = "test";
  options.style = kStyle;
  return options;
}

bool near(Rgba p, Rgba want, int tolerance = 3) {
  return std::abs(p.r - want.r) <= tolerance && std::abs(p.g - want.g) <= tolerance &&
         std::abs(p.b - want.b) <= tolerance && std::abs(p.a - want.a) <= tolerance;
}

std::string show(Rgba p) {
  std::ostringstream s;
  s << "(" << p.r << "," << p.g << "," << p.b << "," << p.a << ")";
  return s.str();
}

// A PNG read back into RGBA pixels.
class Picture {
 public:
  static std::optional<Picture> load(const std::filesystem::path& file) {
    SDL_Surface* raw = IMG_Load(file.c_str());
    if (!raw) return std::nullopt;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return std::nullopt;
    Picture p;
    p.w = s->w;
    p.h = s->h;
    p.pixels.resize(static_cast<size_t>(p.w) * p.h * 4);
    for (int y = 0; y < p.h; ++y)
      std::memcpy(&p.pixels[static_cast<size_t>(y) * p.w * 4], static_cast<const uint8_t*>(s->pixels) + y * s->pitch,
                  static_cast<size_t>(p.w) * 4);
    SDL_FreeSurface(s);
    return p;
  }

  Rgba at(int x, int y) const {
    const uint8_t* q = &pixels[(static_cast<size_t>(y) * w + x) * 4];
    return {q[0], q[1], q[2], q[3]};
  }

  // The bounding box of every pixel in the area that is not the background, if any.
  std::optional<SDL_Rect> ink(SDL_Rect area) const {
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = std::max(0, area.y); y < std::min(h, area.y + area.h); ++y)
      for (int x = std::max(0, area.x); x < std::min(w, area.x + area.w); ++x)
        if (!near(at(x, y), kBackground, 24)) {
          x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    if (x1 < 0) return std::nullopt;
    return SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
  }

  // The pixels of an area, to compare two areas of the same size.
  std::vector<Rgba> area(SDL_Rect a) const {
    std::vector<Rgba> out;
    for (int y = a.y; y < a.y + a.h; ++y)
      for (int x = a.x; x < a.x + a.w; ++x) out.push_back(at(x, y));
    return out;
  }

  int w = 0;
  int h = 0;
  std::vector<uint8_t> pixels;
};

bool sameArea(const std::vector<Rgba>& a, const std::vector<Rgba>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!near(a[i], b[i], 0)) return false;
  return true;
}

std::string readBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes a 2 x 1 PNG: a red pixel on the left, a green one on the right (opaque).
void writeRedGreenPng(const std::filesystem::path& file) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 1, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(s, nullptr);
  auto* px = static_cast<uint8_t*>(s->pixels);
  const uint8_t data[8] = {255, 0, 0, 255, 0, 255, 0, 255};
  std::memcpy(px, data, sizeof data);
  std::filesystem::create_directories(file.parent_path());
  ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(s);
}

Object& box(engine::Runtime& rt, const std::string& name, Rect r, Color c) {
  Object& o = rt.create(name);
  o.rect = r;
  o.add<Image>("", c);
  return o;
}

Object& label(engine::Runtime& rt, const std::string& name, Rect r, std::string text, float size = 40.0f) {
  Object& o = rt.create(name);
  o.rect = r;
  o.add<Text>(std::move(text), size);
  return o;
}

// ---------------------------------------------------------------------------------------
// The software shot

struct SoftwareShotTest : ::testing::Test {
  TestRuntime t;

  Picture shoot() {
    const auto file = t.dataDir() / "shot.png";
    EXPECT_TRUE(engine::renderTreeToPng(t.rt(), file, kStyle));
    auto p = Picture::load(file);
    EXPECT_TRUE(p.has_value()) << IMG_GetError();
    return p ? *p : Picture{};
  }
};

TEST_F(SoftwareShotTest, DrawsShownObjectsAndLeavesOutHiddenBranchesAndRemovedObjects) {
  box(t.rt(), "Red", {100, 100, 200, 100}, {1, 0, 0, 1});
  Object& hidden = box(t.rt(), "Hidden", {100, 300, 200, 100}, {0, 1, 0, 1});
  hidden.hide();
  // Shown itself, but inside a hidden branch.
  Object& child = hidden.createChild("ShownChildOfHidden");
  child.rect = {0, 0, 50, 50};
  child.add<Image>("", Color{0, 0, 1, 1});
  Object& gone = box(t.rt(), "Removed", {400, 100, 200, 100}, {1, 1, 0, 1});
  t->remove(gone);
  label(t.rt(), "Turkish", {50, 600, 620, 120}, "İıŞşĞğÇçÖöÜü");

  Picture p = shoot();
  ASSERT_EQ(p.w, 720);
  ASSERT_EQ(p.h, 1280);
  EXPECT_TRUE(near(p.at(200, 150), {255, 0, 0, 255})) << show(p.at(200, 150));
  EXPECT_TRUE(near(p.at(101, 101), {255, 0, 0, 255})) << show(p.at(101, 101));
  EXPECT_TRUE(near(p.at(305, 150), kBackground)) << "nothing right of the red rectangle";
  EXPECT_TRUE(near(p.at(125, 325), kBackground)) << "hidden branch child: " << show(p.at(125, 325));
  EXPECT_TRUE(near(p.at(200, 350), kBackground)) << "hidden object: " << show(p.at(200, 350));
  EXPECT_TRUE(near(p.at(500, 150), kBackground)) << "removed object: " << show(p.at(500, 150));
  EXPECT_TRUE(p.ink({50, 600, 620, 120}).has_value()) << "the Turkish text is drawn";
  EXPECT_FALSE(p.ink({0, 800, 720, 480}).has_value()) << "nothing below the text";
}

TEST_F(SoftwareShotTest, AShotThatCannotBeWrittenFailsWithOneLogLine) {
  box(t.rt(), "Red", {100, 100, 200, 100}, {1, 0, 0, 1});
  t.logLines();
  const auto file = t.dataDir() / "no-such-folder" / "shot.png";
  EXPECT_FALSE(engine::renderTreeToPng(t.rt(), file, kStyle));
  EXPECT_FALSE(std::filesystem::exists(file));
  const auto lines = t.logLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("no-such-folder"), std::string::npos) << lines[0];
}

TEST_F(SoftwareShotTest, HigherLayersCoverLowerOnesAndChildrenCoverTheirParents) {
  // Created first but on a higher layer: drawn last.
  box(t.rt(), "Top", {0, 0, 100, 100}, {0, 0, 1, 1}).layer = 1;
  Object& under = box(t.rt(), "Under", {50, 0, 200, 100}, {1, 0, 0, 1});
  // Same layer, created later: drawn over `under`.
  box(t.rt(), "Later", {200, 0, 100, 100}, {0, 1, 0, 1});
  Object& child = under.createChild("Child");
  child.rect = {100, 50, 20, 20};  // relative to its parent: canvas (150, 50)
  child.add<Image>("", Color{1, 1, 1, 1});

  Picture p = shoot();
  EXPECT_TRUE(near(p.at(75, 50), {0, 0, 255, 255})) << show(p.at(75, 50));
  EXPECT_TRUE(near(p.at(120, 20), {255, 0, 0, 255})) << show(p.at(120, 20));
  EXPECT_TRUE(near(p.at(225, 50), {0, 255, 0, 255})) << show(p.at(225, 50));
  EXPECT_TRUE(near(p.at(160, 60), {255, 255, 255, 255})) << show(p.at(160, 60));
}

TEST(SoftwareShotPictures, SpritesAreStretchedAndTintedAndDownloadsReplaceThem) {
  TempDir assets;
  writeRedGreenPng(assets.path() / "ui" / "redgreen.png");
  TestRuntimeOptions options;
  options.assets = assets.path();
  TestRuntime t(std::move(options));

  auto sprite = [&](const std::string& name, Rect r, Color tint) -> Image& {
    Object& o = t->create(name);
    o.rect = r;
    return o.add<Image>("ui/redgreen", tint);
  };
  sprite("Plain", {0, 0, 200, 100}, {1, 1, 1, 1});
  sprite("Tinted", {0, 200, 200, 100}, {0, 0, 1, 1});       // white tint keeps, blue tint filters
  sprite("HalfSeen", {0, 400, 200, 100}, {1, 1, 1, 0.5f});  // blended over the background
  sprite("Missing", {0, 600, 200, 100}, {1, 1, 1, 1}).sprite = "ui/none";

  // A downloaded blue picture replaces the sprite; bytes that are no picture leave the sprite.
  TempDir tmp;
  {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 255, 255));
    ASSERT_EQ(IMG_SavePNG(s, (tmp.path() / "blue.png").c_str()), 0);
    SDL_FreeSurface(s);
  }
  sprite("Downloaded", {400, 0, 200, 100}, {1, 1, 1, 1})
      .setDownloaded("http://127.0.0.1/blue.png", readBytes(tmp.path() / "blue.png"));
  sprite("BadDownload", {400, 200, 200, 100}, {1, 1, 1, 1})
      .setDownloaded("http://127.0.0.1/x.png", "<html>not found</html>");
  t.logLines();

  const auto file = t.dataDir() / "pictures.png";
  ASSERT_TRUE(engine::renderTreeToPng(t.rt(), file, kStyle));
  auto p = Picture::load(file);
  ASSERT_TRUE(p);

  struct Case {
    const char* what;
    int x, y;
    Rgba want;
  } cases[] = {
      {"left half of the stretched sprite", 20, 50, {255, 0, 0, 255}},
      {"right half of the stretched sprite", 180, 50, {0, 255, 0, 255}},
      {"blue tint over red", 20, 250, {0, 0, 0, 255}},
      {"blue tint over green", 180, 250, {0, 0, 0, 255}},
      {"half alpha red over the background",
       20,
       450,
       {(255 + kBackground.r) / 2, kBackground.g / 2, kBackground.b / 2, 255}},
      {"a missing sprite shows its colour", 100, 650, {255, 255, 255, 255}},
      {"the downloaded picture", 500, 50, {0, 0, 255, 255}},
      {"undecodable download: the sprite", 420, 250, {255, 0, 0, 255}},
  };
  for (const auto& c : cases) EXPECT_TRUE(near(p->at(c.x, c.y), c.want, 4)) << c.what << ": " << show(p->at(c.x, c.y));

  const auto log = t.logLines();
  auto logged = [&](const std::string& part) {
    return std::count_if(log.begin(), log.end(),
                         [&](const std::string& l) { return l.find(part) != std::string::npos; });
  };
  EXPECT_EQ(logged("Picture not found: ui/none"), 1);
  EXPECT_EQ(logged("Downloaded picture cannot be shown"), 1);
}

TEST_F(SoftwareShotTest, EveryLetterOfTheFourLanguagesHasItsGlyph) {
  // A letter the font lacks is drawn as the same empty box as a private-use character.
  const std::vector<std::string> letters = {"İ", "ı", "ş", "Ş", "ğ", "ç", "ö", "ü", "ñ", "é",
                                            "è", "ê", "à", "œ", "¿", "¡", "Ğ", "Ç", "Ñ", "É"};
  const std::string missing = "\xEE\x80\x80";  // U+E000
  constexpr int kCell = 64;
  auto cellRect = [](size_t i) {
    return Rect{static_cast<float>((i % 10) * 70), static_cast<float>((i / 10) * 70), kCell, kCell};
  };
  for (size_t i = 0; i < letters.size(); ++i) label(t.rt(), "L" + std::to_string(i), cellRect(i), letters[i], 48);
  const Rect ref{0, 500, kCell, kCell};
  label(t.rt(), "Missing", ref, missing, 48);

  Picture p = shoot();
  const auto box = p.area({0, 500, kCell, kCell});
  ASSERT_TRUE(p.ink({0, 500, kCell, kCell})) << "the missing-glyph box is drawn";
  for (size_t i = 0; i < letters.size(); ++i) {
    const Rect r = cellRect(i);
    const SDL_Rect area{static_cast<int>(r.x), static_cast<int>(r.y), kCell, kCell};
    EXPECT_TRUE(p.ink(area)) << letters[i] << " is drawn";
    EXPECT_FALSE(sameArea(p.area(area), box)) << letters[i] << " is drawn as a missing glyph";
  }
}

TEST_F(SoftwareShotTest, TextsAreAlignedInTheirRectangleAndCentredVertically) {
  const Rect r{100, 500, 520, 100};
  using Edge = double (*)(const SDL_Rect&);
  struct Case {
    Align align;
    const char* what;
    Edge edge;  // the ink's edge or middle that the alignment places
    double want;
  } cases[] = {
      {Align::Left, "left edge", [](const SDL_Rect& i) { return double(i.x); }, r.x},
      {Align::Center, "middle", [](const SDL_Rect& i) { return i.x + i.w / 2.0; }, r.x + r.w / 2},
      {Align::Right, "right edge", [](const SDL_Rect& i) { return double(i.x + i.w); }, r.x + r.w},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto previous = t->roots();
    for (const auto& root : previous) t->remove(*root);
    t.frames(1);
    label(t.rt(), "Ab", r, "Ab").get<Text>()->align = c.align;
    Picture p = shoot();
    auto ink = p.ink({0, 0, 720, 1280});
    ASSERT_TRUE(ink);
    // A glyph's ink starts a few pixels inside its advance.
    EXPECT_NEAR(c.edge(*ink), c.want, 6);
    // "Ab" has no descender: its ink sits a little above the middle of its line.
    EXPECT_NEAR(ink->y + ink->h / 2.0, r.y + r.h / 2, 8);
  }
}

TEST_F(SoftwareShotTest, WrappedLinesOfTheSameWordsLineUpWhateverTheAlignment) {
  // Two lines "HHHH": a space counted into the first line would push it sideways.
  struct Case {
    Align align;
    const char* what;
  } cases[] = {{Align::Left, "left"}, {Align::Center, "centre"}, {Align::Right, "right"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto previous = t->roots();
    for (const auto& root : previous) t->remove(*root);
    t.frames(1);
    label(t.rt(), "Lines", {100, 400, 200, 200}, "HHHH HHHH").get<Text>()->align = c.align;
    Picture p = shoot();
    auto first = p.ink({0, 400, 720, 100});
    auto second = p.ink({0, 500, 720, 100});
    ASSERT_TRUE(first && second) << "two lines, one on each side of the middle";
    EXPECT_EQ(first->x, second->x);
    EXPECT_EQ(first->w, second->w);
  }
}

TEST_F(SoftwareShotTest, LongTextsWrapAtTheRectangleWidth) {
  const std::string words = "one two three four five six seven eight";
  label(t.rt(), "Narrow", {100, 100, 200, 400}, words, 30);
  label(t.rt(), "Wide", {0, 700, 720, 100}, words, 30);
  label(t.rt(), "OneLongWord", {100, 900, 200, 300}, "Donaudampfschifffahrtsgesellschaft", 30);
  Picture p = shoot();
  auto narrow = p.ink({0, 0, 720, 600});
  auto wide = p.ink({0, 600, 720, 250});
  auto longWord = p.ink({0, 850, 720, 430});
  ASSERT_TRUE(narrow && wide && longWord);
  EXPECT_GE(longWord->x, 100);
  EXPECT_LE(longWord->x + longWord->w, 300) << "a word wider than the rectangle is drawn smaller";
  EXPECT_LT(longWord->h, 30) << "whole, on one line: a word is never split";
  EXPECT_GE(narrow->x, 100);
  EXPECT_LE(narrow->x + narrow->w, 300);
  EXPECT_GT(narrow->h, 3 * 30) << "at least four lines";
  EXPECT_LT(wide->h, 40) << "one line";
  EXPECT_GT(wide->w, 300);
}

TEST_F(SoftwareShotTest, LinesThatWouldStackOutOfTheirRectangleAreDrawnSmallerToFitItsHeight) {
  // Fourteen words take five lines at their size in this box, which holds two: drawn at their
  // size, centred, they would cover what lies above and below it. A single line taller than
  // its box keeps its size, as the one-line captions were laid out.
  const std::string words = "one two three four five six seven eight nine ten eleven twelve thirteen fourteen";
  label(t.rt(), "Note", {100, 400, 400, 80}, words, 36);
  label(t.rt(), "Tall", {100, 900, 500, 20}, "Tall", 60);
  Picture p = shoot();
  auto note = p.ink({0, 200, 720, 480});
  ASSERT_TRUE(note);
  EXPECT_GE(note->y, 400) << "nothing above the box";
  EXPECT_LE(note->y + note->h, 480) << "nothing below the box";
  EXPECT_GE(note->x, 100);
  EXPECT_LE(note->x + note->w, 500);
  EXPECT_GT(note->h, 40) << "still on more than one line";
  auto tall = p.ink({0, 800, 720, 300});
  ASSERT_TRUE(tall);
  EXPECT_GT(tall->h, 35) << "one line keeps its size";
}

// ---------------------------------------------------------------------------------------
// The text cache

TEST(TreeDrawerCache, ACountdownDoesNotPileUpTexturesOrFonts) {
  TestRuntime t;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(surface, nullptr);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  ASSERT_NE(renderer, nullptr);
  {
    engine::TreeDrawer drawer(renderer, t->assets(), t->log(), kStyle);
    label(t.rt(), "Title", {0, 0, 720, 100}, "Süre");
    Text& countdown = *label(t.rt(), "Countdown", {0, 200, 720, 100}, "").get<Text>();
    constexpr int kPasses = 600;
    for (int i = 0; i < kPasses; ++i) {
      countdown.text = std::to_string(kPasses - i);
      countdown.size = 20.0f + static_cast<float>(i % 200);  // a new font size for 200 passes
      drawer.draw(t.rt(), 1.0f);
      if (i == 49) {
        EXPECT_EQ(drawer.cachedTextCount(), 51u) << "every text drawn so far is kept";
      }
    }
    EXPECT_LE(drawer.cachedTextCount(), engine::TreeDrawer::kKeepUnusedPasses + 2);
    EXPECT_LE(drawer.cachedFontCount(), engine::TreeDrawer::kKeepUnusedPasses + 2);
    EXPECT_TRUE(t.logLines().empty());
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

// Pictures stay across scene loads up to the budget; past it the one drawn longest ago goes,
// never one drawn in the pass, and a picture drawn again after going comes back.
TEST(TreeDrawerCache, PicturesStayAcrossLoadsWithinTheirBudget) {
  TestRuntime t;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(surface, nullptr);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  ASSERT_NE(renderer, nullptr);
  {
    // ui/coin and ui/lock are small; the budget holds one full-canvas background and one more.
    const size_t background = 720u * 1280u * 4u;
    engine::TreeDrawer drawer(renderer, t->assets(), t->log(), kStyle, background + 512u * 512u * 4u);
    auto scene = [&](std::vector<std::string> sprites) {
      for (const auto& r : t->roots()) t->remove(*r);
      t.frames(1);
      for (const auto& s : sprites) t->create(s).add<engine::Image>(s, engine::Color{1, 1, 1, 1});
      drawer.draw(t.rt(), 1.0f);
    };
    scene({"ui/background", "ui/coin"});
    const size_t both = drawer.cachedSpriteBytes();
    EXPECT_GT(both, background);
    scene({"ui/lock"});  // another screen: the first one's pictures are kept
    EXPECT_GT(drawer.cachedSpriteBytes(), both);
    EXPECT_LE(drawer.cachedSpriteBytes(), background + 512u * 512u * 4u);
    scene({"ui/app_icon"});  // 512 x 512: the background, drawn longest ago, goes
    EXPECT_LT(drawer.cachedSpriteBytes(), background);
    scene({"ui/background", "ui/app_icon", "ui/coin"});  // over the budget, but all drawn now
    EXPECT_EQ(drawer.cachedSpriteBytes(), background + 512u * 512u * 4u + 128u * 128u * 4u);
    EXPECT_TRUE(t.logLines().empty());
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

// ---------------------------------------------------------------------------------------
// Pictures decoded off the frame: a window frame draws what is ready

// Writes a w x h PNG of one colour.
void writeColourPng(const std::filesystem::path& file, int w, int h, Rgba c) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(s, nullptr);
  SDL_FillRect(s, nullptr,
               SDL_MapRGBA(s->format, static_cast<Uint8>(c.r), static_cast<Uint8>(c.g), static_cast<Uint8>(c.b),
                           static_cast<Uint8>(c.a)));
  std::filesystem::create_directories(file.parent_path());
  ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(s);
}

// A drawer on SDL's software renderer over a canvas-sized surface whose pixels the test reads,
// with pictures of its own: ui/red, ui/blue (8 x 8), ui/p0 ... ui/p9 (64 x 64) and ui/broken,
// a file that starts like a PNG and is none.
struct DecodingTest : ::testing::Test {
  static constexpr Rgba kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255};
  static constexpr size_t kSmallBytes = 64u * 64u * 4u;

  void SetUp() override {
    writeColourPng(assets.path() / "ui" / "red.png", 8, 8, kRed);
    writeColourPng(assets.path() / "ui" / "blue.png", 8, 8, kBlue);
    for (int i = 0; i < 10; ++i)
      writeColourPng(assets.path() / "ui" / ("p" + std::to_string(i) + ".png"), 64, 64, {0, 255, 0, 255});
    std::ofstream(assets.path() / "ui" / "broken.png", std::ios::binary) << "\x89PNG\r\n\x1a\n this is no picture";
    TestRuntimeOptions options;
    options.assets = assets.path();
    t.emplace(std::move(options));
    surface = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
  }
  void TearDown() override {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }

  // One window frame: the drawer draws what is ready over the cleared canvas.
  void frame(engine::TreeDrawer& drawer) {
    clearToBackground(renderer, kStyle);
    drawer.draw(t->rt(), 1.0f, engine::TreeDrawer::Drawing::AsReady);
    SDL_RenderFlush(renderer);
  }
  // Lets the decoder finish what it was asked, then draws the frame that uploads it.
  void settle(engine::TreeDrawer& drawer) {
    drawer.waitForPictures();
    frame(drawer);
  }
  Rgba at(int x, int y) const {
    const auto* q = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
    return {q[0], q[1], q[2], q[3]};
  }
  Image& picture(const std::string& name, Rect r, const std::string& sprite, Object* parent = nullptr) {
    Object& o = parent ? parent->createChild(name) : (*t)->create(name);
    o.rect = r;
    return o.add<Image>(sprite, Color{1, 1, 1, 1});
  }
  size_t logged(const std::string& part) {
    const auto log = t->logLines();
    return static_cast<size_t>(
        std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; }));
  }

  TempDir assets;
  std::optional<TestRuntime> t;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
};

// Until its picture arrives, an object's place shows what lies under it: never the plain
// rectangle of its tint, never the picture it showed before; a download shows the sprite it
// replaces until it is decoded. A complete drawing (a screenshot) waits for everything.
TEST_F(DecodingTest, AFrameShowsEachPictureWhenItArrivesAndNeverAnotherOne) {
  engine::TreeDrawer drawer(renderer, (*t)->assets(), (*t)->log(), kStyle);
  Image& flag = picture("Flag", {0, 0, 100, 100}, "ui/red");
  frame(drawer);
  EXPECT_TRUE(near(at(50, 50), kBackground)) << "not decoded yet: " << show(at(50, 50));
  settle(drawer);
  EXPECT_TRUE(near(at(50, 50), kRed)) << show(at(50, 50));

  flag.sprite = "ui/blue";
  frame(drawer);
  EXPECT_TRUE(near(at(50, 50), kBackground)) << "the previous picture is not shown: " << show(at(50, 50));
  settle(drawer);
  EXPECT_TRUE(near(at(50, 50), kBlue)) << show(at(50, 50));

  TempDir tmp;
  writeColourPng(tmp.path() / "red.png", 4, 4, kRed);
  flag.setDownloaded("http://127.0.0.1/red.png", readBytes(tmp.path() / "red.png"));
  frame(drawer);
  EXPECT_TRUE(near(at(50, 50), kBlue)) << "the sprite until the download is decoded: " << show(at(50, 50));
  settle(drawer);
  EXPECT_TRUE(near(at(50, 50), kRed)) << show(at(50, 50));

  picture("Late", {200, 0, 100, 100}, "ui/p3");
  clearToBackground(renderer, kStyle);
  drawer.draw(t->rt(), 1.0f);  // complete
  SDL_RenderFlush(renderer);
  EXPECT_TRUE(near(at(250, 50), {0, 255, 0, 255})) << "a complete drawing waits: " << show(at(250, 50));
  EXPECT_TRUE(near(at(50, 50), kRed));
  EXPECT_EQ(logged("Picture"), 0u);
}

// The first screen's pictures are asked for before there is a renderer (the window decodes
// them while it is made): those the tree shows, each once; not a hidden branch's, not an
// invisible one, not a missing file (which the drawing tells). The drawer takes them over.
TEST_F(DecodingTest, TheShownPicturesAreDecodedBeforeThereIsARenderer) {
  picture("Shown", {0, 0, 100, 100}, "ui/red");
  picture("Again", {100, 0, 100, 100}, "ui/red");
  picture("Clear", {200, 0, 100, 100}, "ui/p1").color.a = 0.0f;
  Object& panel = (*t)->create("Panel");
  panel.hide();
  picture("InPanel", {300, 0, 100, 100}, "ui/blue", &panel);
  picture("Missing", {400, 0, 100, 100}, "ui/none");

  auto early = engine::TreeDrawer::decodeShownPictures(t->rt(), SDL_PIXELFORMAT_RGBA32, 1.0f);
  EXPECT_EQ(early.sprites, std::vector<std::string>{"ui/red"});
  ASSERT_EQ(early.sizes.size(), 1u);
  EXPECT_EQ(early.sizes[0].width, 100) << "the size it is shown at";
  ASSERT_NE(early.decoder, nullptr);
  early.decoder->waitForAll();
  engine::TreeDrawer drawer(renderer, (*t)->assets(), (*t)->log(), kStyle, engine::TreeDrawer::kSpriteBudgetBytes,
                            std::move(early));
  frame(drawer);  // uploads what was decoded: no frame shows the first screen without it
  EXPECT_TRUE(near(at(50, 50), kRed)) << show(at(50, 50));
  EXPECT_TRUE(near(at(150, 50), kRed)) << show(at(150, 50));
  EXPECT_TRUE(drawer.spriteReady("ui/red"));
  EXPECT_FALSE(drawer.spriteReady("ui/blue"));
  EXPECT_EQ(logged("Picture not found: ui/none"), 1u);
}

// Everything a screen shows is drawn in one drawing state (one texture format, blending and
// scale quality), so that a renderer that makes drawing code per state makes it once: pictures
// with and without alpha, those decoded before the renderer in another format, a download, a
// text, and a plain rectangle, which still shows its tint blended over what lies under it.
TEST_F(DecodingTest, PicturesTextsAndPlainRectanglesAreDrawnInOneState) {
  {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 255));
    ASSERT_EQ(IMG_SavePNG(s, (assets.path() / "ui" / "opaque.png").c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
  }
  picture("Early", {0, 0, 100, 100}, "ui/red");
  auto early = engine::TreeDrawer::decodeShownPictures(t->rt(), SDL_PIXELFORMAT_BGRA8888, 1.0f);
  early.decoder->waitForAll();
  engine::TreeDrawer drawer(renderer, (*t)->assets(), (*t)->log(), kStyle, engine::TreeDrawer::kSpriteBudgetBytes,
                            std::move(early));
  picture("Opaque", {100, 0, 100, 100}, "ui/opaque");
  picture("WithAlpha", {200, 0, 100, 100}, "ui/p0");
  picture("Downloaded", {300, 0, 100, 100}, "ui/red")
      .setDownloaded("http://127.0.0.1/p1.png", readBytes(assets.path() / "ui" / "p1.png"));
  picture("Plain", {400, 0, 100, 100}, "").color = {1, 0, 0, 0.5f};
  label(t->rt(), "Label", {0, 200, 720, 80}, "Soru");

  clearToBackground(renderer, kStyle);
  drawer.draw(t->rt(), 1.0f);
  SDL_RenderFlush(renderer);
  EXPECT_EQ(drawer.drawingStates(), 1u);
  EXPECT_TRUE(near(at(50, 50), kRed)) << show(at(50, 50));
  EXPECT_TRUE(near(at(150, 50), kBlue)) << show(at(150, 50));
  EXPECT_TRUE(near(at(350, 50), {0, 255, 0, 255})) << show(at(350, 50));
  EXPECT_TRUE(near(at(450, 50), {(255 + kBackground.r) / 2, kBackground.g / 2, kBackground.b / 2, 255}))
      << show(at(450, 50));
}

// A picture is decoded at the size it is shown at, every pixel of it counted (here: one white
// column in four averages to a quarter grey, where sampling would miss the white ones); shown
// larger (or drawn larger, as a screenshot of a larger canvas is), it is decoded again at its
// own size, the smaller copy shown meanwhile, and never larger than that.
TEST_F(DecodingTest, PicturesAreDecodedAtTheSizeTheyAreShownAtAndAgainWhenShownLarger) {
  {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 400, 200, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 400; ++x) {
        const Uint8 v = x % 4 == 0 ? 255 : 0;
        Uint8* q = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
        q[0] = q[1] = q[2] = v;
        q[3] = 255;
      }
    ASSERT_EQ(IMG_SavePNG(s, (assets.path() / "ui" / "columns.png").c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
  }
  engine::TreeDrawer drawer(renderer, (*t)->assets(), (*t)->log(), kStyle);
  picture("Small", {0, 0, 100, 50}, "ui/columns");
  picture("AlsoSmall", {200, 0, 50, 25}, "ui/columns");
  frame(drawer);
  settle(drawer);
  EXPECT_EQ(drawer.cachedSpriteBytes(), 100u * 50u * 4u) << "the largest size it is shown at";
  EXPECT_TRUE(near(at(10, 20), {64, 64, 64, 255})) << show(at(10, 20));

  Image& large = picture("Large", {0, 100, 400, 200}, "ui/columns");
  EXPECT_TRUE(drawer.prepare(t->rt(), 1.0f)) << "the smaller copy is ready to show";
  frame(drawer);
  EXPECT_TRUE(near(at(10, 120), {64, 64, 64, 255})) << "the smaller copy, stretched: " << show(at(10, 120));
  settle(drawer);
  EXPECT_EQ(drawer.cachedSpriteBytes(), 400u * 200u * 4u);
  EXPECT_TRUE(near(at(8, 120), {255, 255, 255, 255})) << show(at(8, 120));
  EXPECT_TRUE(near(at(9, 120), {0, 0, 0, 255})) << show(at(9, 120));

  large.object().rect = {0, 100, 720, 400};
  frame(drawer);
  EXPECT_EQ(drawer.picturesInFlight(), 0u) << "never decoded larger than it is";

  // A drawing at another scale asks for no more than the picture's own size either, and a
  // fresh drawer drawing completely at a larger scale waits for the picture's own size.
  engine::TreeDrawer fresh(renderer, (*t)->assets(), (*t)->log(), kStyle);
  large.object().hide();
  clearToBackground(renderer, kStyle);
  fresh.draw(t->rt(), 1.0f);
  EXPECT_EQ(fresh.cachedSpriteBytes(), 100u * 50u * 4u);
  SDL_RenderSetScale(renderer, 4.0f, 4.0f);
  clearToBackground(renderer, kStyle);
  fresh.draw(t->rt(), 4.0f);
  SDL_RenderFlush(renderer);
  SDL_RenderSetScale(renderer, 1.0f, 1.0f);
  EXPECT_EQ(fresh.cachedSpriteBytes(), 400u * 200u * 4u);
  EXPECT_TRUE(near(at(8, 20), {255, 255, 255, 255})) << "the complete drawing shows every column: " << show(at(8, 20));
}

// A drawer whose decoder cannot start a single worker (the system is out of threads) decodes
// each picture on the drawing thread when it is first asked for: a frame later it is shown,
// and a complete drawing shows it at once.
TEST_F(DecodingTest, WithoutWorkerThreadsEveryPictureStillArrives) {
  std::optional<engine::TreeDrawer> drawer;
  {
    testing_support::NoNewThreads noThreads;
    drawer.emplace(renderer, (*t)->assets(), (*t)->log(), kStyle);
  }
  picture("Flag", {0, 0, 100, 100}, "ui/red");
  frame(*drawer);
  frame(*drawer);
  EXPECT_TRUE(near(at(50, 50), kRed)) << show(at(50, 50));
  picture("Late", {200, 0, 100, 100}, "ui/p3");
  clearToBackground(renderer, kStyle);
  drawer->draw(t->rt(), 1.0f);  // complete
  SDL_RenderFlush(renderer);
  EXPECT_TRUE(near(at(250, 50), {0, 255, 0, 255})) << show(at(250, 50));
  EXPECT_EQ(drawer->picturesInFlight(), 0u);
}

// A file that is no picture is decoded once, logged once, and then drawn as the plain
// rectangle of its tint, like a missing picture.
// A picture whose file is not there yet (the web page's later package brings it) is looked for
// again now and then: once the file has come, a frame shows it; meanwhile it is logged once.
TEST_F(DecodingTest, APictureWhoseFileComesLaterIsShownOnceItIsThere) {
  engine::TreeDrawer drawer(renderer, (*t)->assets(), (*t)->log(), kStyle);
  picture("Late", {0, 0, 100, 100}, "ui/late");
  t->logLines();
  settle(drawer);
  EXPECT_FALSE(near(at(50, 50), kBlue)) << "nothing to show yet";
  writeColourPng(assets.path() / "ui" / "late.png", 8, 8, kBlue);
  uint64_t passes = 0;
  while (!near(at(50, 50), kBlue)) {
    ASSERT_LE(++passes, engine::TreeDrawer::kLookAgainPasses + 2) << "the picture never came";
    settle(drawer);
  }
  EXPECT_GE(passes, engine::TreeDrawer::kLookAgainPasses - 1) << "looked for again only now and then";
  EXPECT_EQ(logged("Picture not found: ui/late"), 1u);
}

TEST_F(DecodingTest, APictureThatFailsToDecodeIsLoggedOnceAndDrawnAsItsRectangle) {
  engine::TreeDrawer drawer(renderer, (*t)->assets(), (*t)->log(), kStyle);
  picture("Broken", {0, 0, 100, 100}, "ui/broken");
  picture("Good", {200, 0, 100, 100}, "ui/red");
  frame(drawer);
  EXPECT_TRUE(near(at(50, 50), kBackground)) << show(at(50, 50));
  for (int i = 0; i < 5; ++i) settle(drawer);
  EXPECT_TRUE(near(at(50, 50), {255, 255, 255, 255})) << show(at(50, 50));
  EXPECT_TRUE(near(at(250, 50), kRed)) << "the other pictures are not held up: " << show(at(250, 50));
  EXPECT_EQ(logged("Picture cannot be loaded: ui/broken"), 1u);
  EXPECT_EQ(drawer.picturesInFlight(), 0u);
  EXPECT_FALSE(drawer.spriteReady("ui/broken"));
}

// Pictures of a screen left before they arrive are withdrawn or dropped: the next screen's
// pictures come, nothing stays in flight, and decoding ahead of need goes on afterwards.
TEST_F(DecodingTest, AScreenLeftBeforeItsPicturesArriveLeavesNothingBehind) {
  engine::DrawStyle style = kStyle;
  style.aheadPictures = {"ui/p9"};
  engine::TreeDrawer drawer(renderer, (*t)->assets(), (*t)->log(), style);
  for (int i = 0; i < 9; ++i) picture("Left" + std::to_string(i), {0, 0, 100, 100}, "ui/p" + std::to_string(i));
  frame(drawer);
  for (const auto& r : (*t)->roots()) (*t)->remove(*r);
  t->frames(1);
  picture("Next", {300, 300, 100, 100}, "ui/red");
  frame(drawer);
  settle(drawer);
  EXPECT_TRUE(near(at(350, 350), kRed)) << show(at(350, 350));
  EXPECT_TRUE(near(at(50, 50), kBackground)) << "nothing of the screen left: " << show(at(50, 50));
  settle(drawer);  // the frame after the screen's own pictures asks for one ahead of need
  settle(drawer);
  EXPECT_TRUE(drawer.spriteReady("ui/p9"));
  EXPECT_EQ(drawer.picturesInFlight(), 0u);
  size_t kept = 0;
  for (int i = 0; i < 9; ++i) kept += drawer.spriteReady("ui/p" + std::to_string(i)) ? 1 : 0;
  EXPECT_EQ(drawer.cachedSpriteBytes(), (kept + 1) * kSmallBytes + 8u * 8u * 4u)
      << "the budget counts exactly the pictures kept";
}

// Pictures of hidden objects (a panel the player can open) come before the style's list, and
// what is decoded ahead of need stays within the budget, whose pictures are then kept.
TEST_F(DecodingTest, PicturesDecodedAheadComeFromHiddenPanelsFirstAndStayWithinTheBudget) {
  engine::DrawStyle style = kStyle;
  for (int i = 0; i < 8; ++i) style.aheadPictures.push_back("ui/p" + std::to_string(i));
  const size_t budget = 8u * 8u * 4u + 4 * kSmallBytes;
  engine::TreeDrawer drawer(renderer, (*t)->assets(), (*t)->log(), style, budget);
  picture("Shown", {0, 0, 100, 100}, "ui/red");
  Image& panel = picture("Panel", {0, 200, 100, 100}, "ui/blue");
  panel.object().setShown(false);
  picture("Inside", {0, 0, 50, 50}, "ui/p8", &panel.object());
  for (int i = 0; i < 12; ++i) settle(drawer);
  EXPECT_TRUE(drawer.spriteReady("ui/red"));
  EXPECT_TRUE(drawer.spriteReady("ui/blue"));
  EXPECT_TRUE(drawer.spriteReady("ui/p8"));
  EXPECT_LE(drawer.cachedSpriteBytes(), budget);
  EXPECT_EQ(drawer.picturesInFlight(), 0u);
  const size_t before = drawer.cachedSpriteBytes();
  for (int i = 0; i < 3; ++i) settle(drawer);
  EXPECT_EQ(drawer.cachedSpriteBytes(), before) << "nothing more is asked once the budget is full";
  EXPECT_TRUE(near(at(50, 50), kRed));
  panel.object().setShown(true);
  frame(drawer);
  EXPECT_TRUE(near(at(50, 250), kBlue)) << "the opened panel shows at once: " << show(at(50, 250));
}

// A window frame whose drawing would be the last one it drew (the same pictures and texts at
// the same places and tints) need not draw again; any change that shows, or a window that lost
// what it showed, makes it draw. A screenshot's drawing between frames changes nothing of it.
TEST_F(DecodingTest, TheDrawingShownStaysTheSameUntilSomethingThatShowsChanges) {
  engine::TreeDrawer drawer(renderer, (*t)->assets(), (*t)->log(), kStyle);
  Image& flag = picture("Flag", {0, 0, 100, 100}, "ui/red");
  Object& caption = label(t->rt(), "Caption", {0, 200, 720, 80}, "Soru");
  Image& other = picture("Other", {300, 0, 50, 50}, "ui/blue");  // so that ui/blue is in
  settle(drawer);
  settle(drawer);
  other.object().setShown(false);
  struct Case {
    const char* change;
    std::function<void()> apply;
    bool same;
  } cases[] = {
      {"nothing", [] {}, true},
      {"a screenshot's complete drawing", [&] { drawer.draw(t->rt(), 1.0f); }, true},
      {"a tint", [&] { flag.color.a = 0.5f; }, false},
      {"a place", [&] { flag.object().rect.x = 10; }, false},
      {"a picture", [&] { flag.sprite = "ui/blue"; }, false},
      {"a text", [&] { caption.get<Text>()->text = "Cevap"; }, false},
      {"a hidden branch", [&] { caption.setShown(false); }, false},
      {"the window lost what it showed", [&] { drawer.forgetDrawn(); }, false},
  };
  for (const Case& c : cases) {
    frame(drawer);
    c.apply();
    drawer.prepare(t->rt(), 1.0f);
    EXPECT_EQ(drawer.preparedIsDrawn(), c.same) << c.change;
    if (c.same) drawer.keepDrawn(t->rt());
  }
}

// The first screen's texts are rasterised on a thread of their own before there is a renderer,
// as the drawing will make them: each shown text once, not a hidden one; the first frame finds
// them made and makes none (here its share would allow none at all) and shows them. Without a
// thread to start, nothing is made early and the first frames make them.
TEST_F(DecodingTest, TheShownTextsAreRasterisedBeforeThereIsARenderer) {
  label(t->rt(), "Title", {0, 0, 720, 100}, "Quillmere");
  label(t->rt(), "Twice", {0, 200, 720, 100}, "Quillmere");
  label(t->rt(), "Wrapped", {200, 400, 200, 300}, "Sorular ve cevaplar birlikte");
  Object& panel = (*t)->create("Panel");
  panel.hide();
  Object& hidden = panel.createChild("Hidden");
  hidden.rect = {0, 800, 720, 100};
  hidden.add<Text>("Gizli", 40.0f);
  auto inked = [&](int top, int bottom) {
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < 720; ++x)
        if (!near(at(x, y), kBackground, 24)) return true;
    return false;
  };

  engine::TreeDrawer::EarlyPictures early;
  early.texts = engine::TreeDrawer::rasteriseShownTexts(t->rt(), kStyle, SDL_PIXELFORMAT_ARGB8888, 1.0f);
  ASSERT_NE(early.texts, nullptr);
  engine::TreeDrawer drawer(renderer, (*t)->assets(), (*t)->log(), kStyle, engine::TreeDrawer::kSpriteBudgetBytes,
                            std::move(early));
  EXPECT_EQ(drawer.cachedTextCount(), 2u) << "the two shown texts, the repeated one once";
  drawer.setTextSecondsPerFrame(0);
  EXPECT_TRUE(drawer.prepare(t->rt(), 1.0f));
  EXPECT_EQ(drawer.textsMade(), 0);
  frame(drawer);
  EXPECT_TRUE(inked(0, 100) && inked(200, 300) && inked(400, 700));
  EXPECT_EQ(drawer.cachedTextCount(), 2u);

  std::shared_ptr<engine::TreeDrawer::EarlyTexts> none;
  {
    testing_support::NoNewThreads noThreads;
    none = engine::TreeDrawer::rasteriseShownTexts(t->rt(), kStyle, SDL_PIXELFORMAT_ARGB8888, 1.0f);
  }
  EXPECT_EQ(none, nullptr);
}

// A frame rasterises new texts within its share (here: one a frame) and tells whether the tree
// is ready; a text it could not make leaves its place empty (never the text it showed before)
// and comes in a next frame. A complete drawing makes them all at once.
TEST_F(DecodingTest, NewTextsOverAFramesShareComeInTheNextFrames) {
  engine::TreeDrawer drawer(renderer, (*t)->assets(), (*t)->log(), kStyle);
  drawer.setTextSecondsPerFrame(0);
  const char* words[] = {"Soru", "Cevap", "Joker"};
  std::vector<Text*> texts;
  for (int i = 0; i < 3; ++i)
    texts.push_back(label(t->rt(), "L" + std::to_string(i), {0, 100.0f * i, 720, 80}, words[i]).get<Text>());
  for (size_t made = 1; made <= 3; ++made) {
    EXPECT_EQ(drawer.prepare(t->rt(), 1.0f), made == 3) << made;
    frame(drawer);
    EXPECT_EQ(drawer.cachedTextCount(), made);
  }
  EXPECT_TRUE(drawer.prepare(t->rt(), 1.0f));

  auto inked = [&](int y) {
    for (int x = 0; x < 720; ++x)
      if (!near(at(x, y), kBackground, 24)) return true;
    return false;
  };
  texts[0]->text = "Question";
  texts[1]->text = "Pregunta";
  EXPECT_FALSE(drawer.prepare(t->rt(), 1.0f));
  frame(drawer);
  EXPECT_TRUE(inked(40)) << "the text made in this frame is drawn";
  EXPECT_FALSE(inked(140)) << "the one left for the next frame leaves its place empty";
  EXPECT_TRUE(inked(240)) << "an unchanged text stays";
  texts[2]->text = "Domanda";
  clearToBackground(renderer, kStyle);
  drawer.draw(t->rt(), 1.0f);  // complete
  SDL_RenderFlush(renderer);
  EXPECT_TRUE(inked(140) && inked(240));
  EXPECT_TRUE(drawer.prepare(t->rt(), 1.0f));
}

// ---------------------------------------------------------------------------------------
// The window: events become input. The window is 900 x 800, so the canvas is shown at scale
// 0.625 (450 x 800) with bars of 225 on the left and the right.

constexpr float kScale = 0.625f;
constexpr float kBar = 225.0f;
constexpr int kWindowW = 900, kWindowH = 800;

// The colour the window shows at a point of the canvas (none when it has no surface).
Rgba shownOnCanvas(SDL_Window* w, float canvasX, float canvasY) {
  SDL_Surface* s = SDL_GetWindowSurface(w);
  if (!s) return Rgba{0, 0, 0, 0};
  Uint32 v = 0;
  std::memcpy(&v,
              static_cast<const uint8_t*>(s->pixels) + static_cast<int>(canvasY * kScale) * s->pitch +
                  static_cast<int>(kBar + canvasX * kScale) * s->format->BytesPerPixel,
              std::min<int>(4, s->format->BytesPerPixel));
  Uint8 r, g, b, a;
  SDL_GetRGBA(v, s->format, &r, &g, &b, &a);
  return Rgba{r, g, b, 255};
}

class Counter : public engine::Component {
 public:
  const char* typeName() const override { return "Counter"; }
  void onPause(bool paused) override { pauses.push_back(paused); }
  std::vector<bool> pauses;
};

struct WindowTest : ::testing::Test {
  static void SetUpTestSuite() {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
    // The window's pixels stay in memory: no OpenGL library is loaded behind the software
    // renderer.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
  }
  static void TearDownTestSuite() {
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
  }

  void SetUp() override {
    backend = engine::makeWindowBackend(t.rt(), testWindow(kWindowW, kWindowH));
    ASSERT_NE(backend, nullptr) << "offscreen window: " << SDL_GetError();
    // The only window there is.
    for (Uint32 id = 1; id < 1000 && !windowId; ++id)
      if (SDL_GetWindowFromID(id)) windowId = id;
    ASSERT_NE(windowId, 0u);
    backend->present(t.rt());  // the renderer has its viewport from now on
    backend->pollEvents(t.rt());
  }

  // Runs one frame with the given events, as the game's loop does.
  void frame(std::vector<SDL_Event> events) {
    for (auto& e : events) ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    backend->pollEvents(t.rt());
    t->tick(1.0 / 60.0);
  }

  SDL_Event click(float canvasX, float canvasY, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) const {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = windowId;
    e.button.button = button;
    e.button.which = which;
    e.button.state = SDL_PRESSED;
    e.button.x = static_cast<int>(kBar + canvasX * kScale);
    e.button.y = static_cast<int>(canvasY * kScale);
    return e;
  }
  SDL_Event finger(float canvasX, float canvasY) const {
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.windowID = windowId;
    e.tfinger.x = (kBar + canvasX * kScale) / kWindowW;  // normalised to the window
    e.tfinger.y = canvasY * kScale / kWindowH;
    return e;
  }
  SDL_Event key(SDL_Keycode sym, bool repeat = false) const {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = windowId;
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = sym;
    return e;
  }
  SDL_Event window(SDL_WindowEventID what) const {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = windowId;
    e.window.event = what;
    return e;
  }

  TestRuntime t;
  std::unique_ptr<engine::Backend> backend;
  Uint32 windowId = 0;
};

TEST_F(WindowTest, ClicksAndTouchesPressTheButtonUnderThemOnTheCanvas) {
  std::string pressed;
  auto button = [&](const std::string& name, Rect r, int layer) {
    Object& o = t->create(name);
    o.rect = r;
    o.layer = layer;
    o.add<engine::Button>([&pressed, name] { pressed += name + " "; });
  };
  button("Canvas", {0, 0, 720, 1280}, 0);
  button("Corner", {0, 0, 80, 80}, 1);
  button("Centre", {310, 590, 100, 100}, 1);

  struct Case {
    const char* what;
    SDL_Event event;
    std::string want;
  } cases[] = {
      {"left click at the centre", click(360, 640), "Centre "},
      {"left click near the corner", click(40, 40), "Corner "},
      {"left click elsewhere on the canvas", click(600, 1000), "Canvas "},
      {"left click on the bar left of the canvas", click(-200, 640), ""},
      {"left click on the bar right of the canvas", click(800, 640), ""},
      {"right click", click(360, 640, SDL_BUTTON_RIGHT), ""},
      {"mouse press made up from a touch", click(360, 640, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), ""},
      {"finger at the centre", finger(360, 640), "Centre "},
      {"finger near the corner", finger(40, 40), "Corner "},
      {"finger on the bar left of the canvas", finger(-200, 640), ""},
      {"finger on the bar right of the canvas", finger(800, 640), ""},
  };
  for (auto& c : cases) {
    pressed.clear();
    frame({c.event});
    EXPECT_EQ(pressed, c.want) << c.what;
  }
}

TEST_F(WindowTest, EscapeAndBackAreTheBackKeyAndSpaceIsSpaceOnlyWhenPressed) {
  using engine::Key;
  struct Case {
    const char* what;
    SDL_Event event;
    bool back, space;
  } cases[] = {
      {"escape", key(SDLK_ESCAPE), true, false},
      {"the system's back key", key(SDLK_AC_BACK), true, false},
      {"space", key(SDLK_SPACE), false, true},
      {"space held down (repeat)", key(SDLK_SPACE, true), false, false},
      {"escape held down (repeat)", key(SDLK_ESCAPE, true), false, false},
      {"another key", key(SDLK_a), false, false},
  };
  for (auto& c : cases) {
    frame({c.event});
    EXPECT_EQ(t->input().wentDown(Key::Back), c.back) << c.what;
    EXPECT_EQ(t->input().wentDown(Key::Space), c.space) << c.what;
  }
  frame({});
  EXPECT_FALSE(t->input().wentDown(Key::Back)) << "only in the frame it went down";
}

TEST_F(WindowTest, TypedTextReachesTheGameInTheFrameAfterTheKeyboardMadeIt) {
  auto typed = [this](const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = windowId;
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    return e;
  };
  frame({typed("i"), typed("ş")});
  EXPECT_EQ(t->input().typed(), "iş");
  frame({});
  EXPECT_EQ(t->input().typed(), "");
}

TEST_F(WindowTest, MinimisingOrHidingPausesOnceAndComingBackResumesOnceButFocusIsNoPause) {
  Counter& counter = t->create("Listener").add<Counter>();
  t.frames(1);
  struct Case {
    const char* what;
    std::vector<SDL_WindowEventID> events;
    bool paused;
  } cases[] = {
      {"another window takes the focus", {SDL_WINDOWEVENT_FOCUS_LOST}, false},
      {"the focus comes back", {SDL_WINDOWEVENT_FOCUS_GAINED}, false},
      {"minimised (the focus goes with it)", {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED}, true},
      {"the focus comes back while still minimised", {SDL_WINDOWEVENT_FOCUS_GAINED}, true},
      {"restored", {SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED}, false},
      {"hidden", {SDL_WINDOWEVENT_HIDDEN}, true},
      {"minimised while hidden", {SDL_WINDOWEVENT_MINIMIZED}, true},
      {"shown and restored", {SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_RESTORED}, false},
  };
  for (auto& c : cases) {
    std::vector<SDL_Event> events;
    for (auto id : c.events) events.push_back(window(id));
    frame(events);
    EXPECT_EQ(t->paused(), c.paused) << c.what;
  }
  EXPECT_EQ(counter.pauses, (std::vector<bool>{true, false, true, false})) << "each change heard once";
  EXPECT_FALSE(t->quitRequested());
}

// Counts down as a mode's countdown does: one routine step per second of game time.
class Countdown : public engine::Component {
 public:
  const char* typeName() const override { return "Countdown"; }
  int left = 30;

 protected:
  void onStart() override { startRoutine(run()); }

 private:
  engine::Routine run() {
    while (left > 0) {
      co_await engine::waitSeconds(1.0);
      --left;
    }
  }
};

TEST_F(WindowTest, GameTimeStandsStillWhileTheWindowIsMinimised) {
  Countdown& countdown = t->create("Countdown").add<Countdown>();
  for (int i = 0; i < 6 * 60 + 30; ++i) frame({});
  const int before = countdown.left;
  ASSERT_LT(before, 30);
  frame({window(SDL_WINDOWEVENT_MINIMIZED)});
  const double pausedAt = t->time();
  for (int i = 0; i < 7 * 60; ++i) frame({});
  EXPECT_EQ(countdown.left, before) << "a minimised game's countdown waits";
  EXPECT_EQ(t->time(), pausedAt);
  frame({window(SDL_WINDOWEVENT_RESTORED)});
  for (int i = 0; i < 60; ++i) frame({});
  EXPECT_EQ(countdown.left, before - 1) << "and goes on once the window is back";

  frame({window(SDL_WINDOWEVENT_FOCUS_LOST)});
  for (int i = 0; i < 60; ++i) frame({});
  EXPECT_EQ(countdown.left, before - 2) << "a window without the focus is still played";
}

TEST_F(WindowTest, TheCloseBoxQuits) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  frame({quit});
  EXPECT_TRUE(t->quitRequested());
}

TEST_F(WindowTest, ScreenshotsShowTheCanvasAtItsOwnSize) {
  box(t.rt(), "Red", {100, 100, 200, 100}, {1, 0, 0, 1});
  Object& hidden = box(t.rt(), "Hidden", {100, 300, 200, 100}, {0, 1, 0, 1});
  hidden.hide();
  label(t.rt(), "Text", {0, 600, 720, 100}, "Ñandú ¿sí? ¡Çok güzel!");
  backend->present(t.rt());

  const auto file = t.dataDir() / "window.png";
  ASSERT_TRUE(backend->writeScreenshot(t.rt(), file));
  auto p = Picture::load(file);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->w, 720);
  EXPECT_EQ(p->h, 1280);
  EXPECT_TRUE(near(p->at(200, 150), {255, 0, 0, 255})) << show(p->at(200, 150));
  EXPECT_TRUE(near(p->at(200, 350), kBackground)) << show(p->at(200, 350));
  EXPECT_TRUE(p->ink({0, 600, 720, 100}));
  EXPECT_FALSE(p->ink({0, 800, 720, 480}));
}

// The window's very first frame shows the first screen whole, pictures and all, though later
// frames never wait for one; what was to start after it starts then, once.
TEST_F(WindowTest, TheFirstFrameShowsItsPicturesAndThenStartsWhatWaitedForIt) {
  backend.reset();
  TempDir assets;
  {
    // Large and noisy, so that it takes far longer to decode than the window to open: a red
    // square in the middle of random pixels.
    constexpr int kSide = 1024;
    SDL_Surface* noise = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(noise, nullptr);
    std::mt19937 random(7);
    auto* px = static_cast<Uint8*>(noise->pixels);
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        Uint8* q = px + y * noise->pitch + x * 4;
        const bool middle = std::abs(x - kSide / 2) < 64 && std::abs(y - kSide / 2) < 64;
        const uint32_t bits = random();
        q[0] = middle ? 255 : static_cast<Uint8>(bits);
        q[1] = middle ? 0 : static_cast<Uint8>(bits >> 8);
        q[2] = middle ? 0 : static_cast<Uint8>(bits >> 16);
        q[3] = 255;
      }
    std::filesystem::create_directories(assets.path() / "ui");
    ASSERT_EQ(IMG_SavePNG(noise, (assets.path() / "ui" / "red.png").c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(noise);
  }
  writeColourPng(assets.path() / "ui" / "blue.png", 8, 8, {0, 0, 255, 255});
  TestRuntimeOptions o;
  o.assets = assets.path();
  TestRuntime game(std::move(o));
  Object& whole = game->create("Whole");
  whole.rect = {0, 0, engine::kCanvasWidth, engine::kCanvasHeight};
  whole.add<Image>("ui/red", Color{1, 1, 1, 1});
  int started = 0;
  engine::WindowOptions options = testWindow(kWindowW, kWindowH);
  options.firstPresented = [&] { ++started; };
  backend = engine::makeWindowBackend(game.rt(), options);
  ASSERT_NE(backend, nullptr);
  SDL_Window* w = nullptr;
  for (Uint32 id = 1; id < 1000 && !w; ++id) w = SDL_GetWindowFromID(id);  // the only window there is
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(started, 0);

  backend->present(game.rt());
  EXPECT_EQ(started, 1);
  SDL_Surface* shown = SDL_GetWindowSurface(w);
  ASSERT_NE(shown, nullptr) << SDL_GetError();
  Uint8 r = 0, g = 0, b = 0;
  SDL_LockSurface(shown);
  const auto* row = static_cast<const Uint8*>(shown->pixels) + (kWindowH / 2) * shown->pitch;
  SDL_GetRGB(*reinterpret_cast<const Uint32*>(row + (kWindowW / 2) * shown->format->BytesPerPixel), shown->format, &r,
             &g, &b);
  SDL_UnlockSurface(shown);
  EXPECT_TRUE(near({r, g, b, 255}, {255, 0, 0, 255})) << "the first frame: " << show({r, g, b, 255});

  // Later frames draw what is ready: a new picture's place stays empty for a frame or more.
  whole.get<Image>()->sprite = "ui/blue";
  backend->present(game.rt());
  EXPECT_EQ(started, 1) << "once";
}

// A frame whose pictures are not all decoded keeps the screen shown before (here for as long
// as it takes: the test's window holds without a time limit); once they are in, the new screen
// is shown whole. A screenshot meanwhile waits for the pictures and shows the new screen.
TEST_F(WindowTest, AScreenWhosePicturesAreNotInKeepsTheScreenBeforeUntilTheyAre) {
  backend.reset();
  auto options = testWindow(kWindowW, kWindowH);
  options.holdSeconds = 1e9;
  backend = engine::makeWindowBackend(t.rt(), options);
  ASSERT_NE(backend, nullptr);
  SDL_Window* w = nullptr;
  for (Uint32 id = 1; id < 1000 && !w; ++id) w = SDL_GetWindowFromID(id);
  ASSERT_NE(w, nullptr);
  auto shown = [&](float canvasX, float canvasY) { return shownOnCanvas(w, canvasX, canvasY); };
  box(t.rt(), "Red", {100, 100, 200, 100}, {1, 0, 0, 1});
  backend->present(t.rt());
  ASSERT_TRUE(near(shown(200, 150), {255, 0, 0, 255})) << show(shown(200, 150));

  for (const auto& r : t->roots()) t->remove(*r);
  t.frames(1);
  Object& coin = t->create("Coin");
  coin.rect = {100, 100, 200, 200};
  coin.add<Image>("ui/coin", Color{1, 1, 1, 1});
  backend->present(t.rt());
  EXPECT_TRUE(near(shown(200, 150), {255, 0, 0, 255})) << "the screen before stays: " << show(shown(200, 150));

  const auto file = t.dataDir() / "held.png";
  ASSERT_TRUE(backend->writeScreenshot(t.rt(), file));
  auto p = Picture::load(file);
  ASSERT_TRUE(p);
  EXPECT_FALSE(near(p->at(200, 200), {255, 0, 0, 255}, 40)) << "the shot shows the new screen";
  EXPECT_FALSE(near(p->at(200, 200), kBackground, 24)) << "with its picture";
  backend->present(t.rt());
  EXPECT_TRUE(near(shown(200, 200), p->at(200, 200), 8)) << show(shown(200, 200)) << " " << show(p->at(200, 200));
}

// A scene loaded after the window opened and before its first frame (a script's first `load`):
// its pictures and texts were not made early, and the first frame still shows it whole, with
// its picture and its text: there is no screen before it to keep while they are made.
TEST_F(WindowTest, TheFirstFrameShowsAScreenLoadedAfterTheWindowOpenedWhole) {
  backend.reset();
  int started = 0;
  auto options = testWindow(kWindowW, kWindowH);
  options.firstPresented = [&] { ++started; };
  backend = engine::makeWindowBackend(t.rt(), options);
  ASSERT_NE(backend, nullptr);
  SDL_Window* w = nullptr;
  for (Uint32 id = 1; id < 1000 && !w; ++id) w = SDL_GetWindowFromID(id);
  ASSERT_NE(w, nullptr);
  Object& coin = t->create("Coin");
  coin.rect = {100, 100, 200, 200};
  coin.add<Image>("ui/coin", Color{1, 1, 1, 1});
  label(t.rt(), "Label", {100, 600, 520, 120}, "Hello");
  backend->present(t.rt());
  EXPECT_EQ(started, 1) << "the first frame is presented";

  const auto file = t.dataDir() / "first.png";
  ASSERT_TRUE(backend->writeScreenshot(t.rt(), file));
  auto p = Picture::load(file);
  ASSERT_TRUE(p);
  auto shownAt = [&](float canvasX, float canvasY) { return shownOnCanvas(w, canvasX, canvasY); };
  EXPECT_FALSE(near(p->at(200, 200), kBackground, 24)) << "the shot has the picture";
  EXPECT_TRUE(near(shownAt(200, 200), p->at(200, 200), 8))
      << "the window shows it: " << show(shownAt(200, 200)) << " " << show(p->at(200, 200));
  int lit = 0;
  for (int x = 100; x < 620; x += 2) lit += near(shownAt(static_cast<float>(x), 660), kBackground, 24) ? 0 : 1;
  EXPECT_GT(lit, 0) << "and the text";
}

TEST_F(WindowTest, DigitsLettersAndEnterReachTheGameAsItsKeys) {
  using engine::Key;
  struct Case {
    SDL_Keycode sym;
    Key key;
  } cases[] = {
      {SDLK_1, Key::Digit1},
      {SDLK_KP_1, Key::Digit1},
      {SDLK_2, Key::Digit2},
      {SDLK_3, Key::Digit3},
      {SDLK_KP_4, Key::Digit4},
      {SDLK_a, Key::A},
      {SDLK_b, Key::B},
      {SDLK_c, Key::C},
      {SDLK_d, Key::D},
      {SDLK_RETURN, Key::Enter},
      {SDLK_KP_ENTER, Key::Enter},
  };
  const Key all[] = {Key::Digit1, Key::Digit2, Key::Digit3, Key::Digit4, Key::A, Key::B, Key::C, Key::D, Key::Enter};
  for (auto& c : cases) {
    frame({key(c.sym)});
    for (Key k : all) EXPECT_EQ(t->input().wentDown(k), k == c.key) << SDL_GetKeyName(c.sym);
  }
  frame({key(SDLK_5), key(SDLK_e), key(SDLK_1, true)});
  for (Key k : all) EXPECT_FALSE(t->input().wentDown(k)) << "other keys and repeats are none of the game's";
}

// The record says of each frame how long it took, where the time went, whether it was shown,
// in which scene and during which of the run's commands: a frame that keeps the screen before
// (its new picture is being decoded) reads shown 0. The time the run waited for web answers
// during a frame is written beside it, and only that frame's share.
TEST_F(WindowTest, FrameTimesRecordEachFramesPartsScreenSceneAndCommandWhenAskedFor) {
  testing_support::TempDir dir;
  const auto file = dir.path() / "frames.txt";
  backend.reset();
  engine::WindowOptions options = testWindow(kWindowW, kWindowH);
  options.frameTimes = file;
  options.holdSeconds = 1e9;
  std::string doing = "advance 1";
  options.frameNote = [&doing] { return doing; };
  double webWaited = 0;
  options.webWaited = [&webWaited] { return webWaited; };
  backend = engine::makeWindowBackend(t.rt(), options);
  ASSERT_NE(backend, nullptr);
  SDL_Window* w = nullptr;
  for (Uint32 id = 1; id < 1000 && !w; ++id) w = SDL_GetWindowFromID(id);
  ASSERT_NE(w, nullptr);
  Object& red = box(t.rt(), "Red", {100, 100, 200, 100}, {1, 0, 0, 1});
  auto runFrame = [&](std::vector<SDL_Event> events, double webWait) {
    for (auto& e : events) ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    backend->pollEvents(t.rt());
    webWaited += webWait;  // as a scripted run's tick waits for its requests' answers
    t->tick(1.0 / 60.0);
    backend->present(t.rt());
  };
  SDL_Event exposed{};
  exposed.type = SDL_WINDOWEVENT;
  exposed.window.windowID = SDL_GetWindowID(w);
  exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
  // One frame each, after its change.
  struct Step {
    std::function<void()> change;
    std::vector<SDL_Event> events;
    const char* screen;
    double webWait = 0;  // seconds
  } steps[] = {
      {[] {}, {}, "new"},
      {[] {}, {}, "same", 0.25},
      {[&] { red.get<Image>()->color.g = 1; }, {}, "new"},
      {[] {}, {}, "same", 0.0105},
      {[] {}, {exposed}, "new"},  // the window lost what it showed
      {[&] {
         doing = "press\tCoin";
         Object& coin = t->create("Coin");
         coin.rect = {100, 100, 200, 200};
         coin.add<Image>("ui/coin", Color{1, 1, 1, 1});
       },
       {},
       "held"},
  };
  for (const Step& s : steps) {
    s.change();
    runFrame(s.events, s.webWait);
  }
  backend->present(t.rt());  // a present without a frame started before it records nothing
  backend.reset();           // the lines are on disk when the window closes

  std::ifstream in(file);
  std::string header;
  ASSERT_TRUE(std::getline(in, header));
  EXPECT_EQ(header.rfind("# ms\tevents\ttick\tprepare\tdraw\tpresent\twait\tlate\t", 0), 0u) << header;
  struct Line {
    double ms = 0, parts = 0, wait = 0, webWait = 0;
    std::string screen, scene, doing;
  };
  std::vector<Line> lines;
  for (std::string text; std::getline(in, text);) {
    std::vector<std::string> fields;
    std::istringstream split(text);
    for (std::string f; std::getline(split, f, '\t');) fields.push_back(f);
    if (!text.empty() && text.back() == '\t') fields.push_back("");
    ASSERT_EQ(fields.size(), 16u) << text;
    Line l;
    l.ms = std::stod(fields[0]);
    for (int i = 1; i <= 5; ++i) l.parts += std::stod(fields[i]);
    l.wait = std::stod(fields[6]);
    l.screen = fields[12];
    l.scene = fields[13];
    l.doing = fields[14];
    l.webWait = std::stod(fields[15]);
    lines.push_back(l);
  }
  ASSERT_EQ(lines.size(), std::size(steps));
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& l = lines[i];
    EXPECT_EQ(l.screen, steps[i].screen) << "frame " << i + 1;
    EXPECT_GE(l.ms, 0.0);
    EXPECT_LT(l.ms, 10000.0);
    EXPECT_NEAR(l.ms, l.parts, 0.01) << "vsync off: the frame is its parts, from its events to its present";
    EXPECT_EQ(l.wait, 0.0);
    EXPECT_EQ(l.scene, t->activeScene());
    EXPECT_NEAR(l.webWait, steps[i].webWait * 1000.0, 0.001) << "frame " << i + 1;
  }
  EXPECT_EQ(lines[4].doing, "advance 1");
  EXPECT_EQ(lines[5].doing, "press Coin") << "a tab would split the line's fields";

  options.frameTimes = dir.path() / "no-such-folder" / "frames.txt";
  t.logLines();
  backend = engine::makeWindowBackend(t.rt(), options);
  ASSERT_NE(backend, nullptr) << "the game runs on without the recording";
  const auto log = t.logLines();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("Frame times cannot be written"), std::string::npos) << log[0];
}

// ---------------------------------------------------------------------------------------
// Sound

struct AudioCase {
  const char* driver;
  bool opens;
};

class SdlAudioTest : public ::testing::TestWithParam<AudioCase> {
 protected:
  void SetUp() override { SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, GetParam().driver, SDL_HINT_OVERRIDE); }
  void TearDown() override { SDL_ResetHint(SDL_HINT_AUDIODRIVER); }
};

TEST_P(SdlAudioTest, ClipsLoadOnceAndMissingOnesAreSilent) {
  // The game's clips, in a folder of the test's own where a clip can come later.
  TempDir folder;
  std::filesystem::copy(std::filesystem::path(QUILLMERE_ASSETS_DIR) / "Sesler", folder.path() / "Sesler");
  engine::Assets assets(folder.path());
  const auto lateClip = folder.path() / "Sesler" / ("late" + assets.soundFile("Sesler/1")->extension().string());
  // threadRefused: no new thread can be started while the device is made.
  for (const bool threadRefused : {false, true}) {
    SCOPED_TRACE(threadRefused ? "no thread can be started" : "threads can be started");
    engine::Log log(false);
    // The device opens the sound card while it is made; its first use logs the outcome.
    std::optional<testing_support::NoNewThreads> noThreads;
    if (threadRefused) noThreads.emplace();
    auto audio = engine::makeSdlAudio(assets, log);
    noThreads.reset();
    // Without threads SDL cannot start its mixing thread either: the game is then silent.
    const bool opens = GetParam().opens && !threadRefused;
    EXPECT_TRUE(audio->load("Sesler/1"));
    EXPECT_TRUE(audio->load("Sesler/1"));
    audio->play("Sesler/2");
    const auto opened = log.takeLines();
    if (opens) {
      EXPECT_TRUE(opened.empty());
    } else {
      ASSERT_EQ(opened.size(), 1u);
      EXPECT_NE(opened[0].find("No sound"), std::string::npos) << opened[0];
    }
    EXPECT_TRUE(audio->load("Sesler/1"));
    for (int i = 0; i < 20; ++i) audio->play("Sesler/2");  // more than there are channels
    EXPECT_FALSE(audio->load("Sesler/none"));
    audio->play("Sesler/none");
    audio->play("Sesler/none");
    const auto lines = log.takeLines();
    if (opens) {
      ASSERT_EQ(lines.size(), 1u) << "one line for the missing clip";
      EXPECT_NE(lines[0].find("Sesler/none"), std::string::npos) << lines[0];
    } else {
      EXPECT_TRUE(lines.empty());
    }
    // A clip whose file comes later (the web page's later package) plays once it is there.
    EXPECT_EQ(audio->load("Sesler/late"), false);
    std::filesystem::copy_file(*assets.soundFile("Sesler/1"), lateClip);
    EXPECT_TRUE(audio->load("Sesler/late"));
    std::filesystem::remove(lateClip);
    EXPECT_EQ(log.takeLines().size(), opens ? 1u : 0u) << "the late clip missing once: one line";
    audio.reset();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the device gives the audio subsystem back";
  }
}

INSTANTIATE_TEST_SUITE_P(Drivers, SdlAudioTest,
                         ::testing::Values(AudioCase{"dummy", true}, AudioCase{"no-such-driver", false}),
                         [](const auto& info) { return info.param.opens ? "DeviceOpens" : "NoDevice"; });

}  // namespace

#endif  // QUILLMERE_HAVE_SDL
