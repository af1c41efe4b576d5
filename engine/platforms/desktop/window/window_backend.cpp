// The window backend: one resizable SDL window, its renderer set to the 720 x 1280 logical
// canvas (letterboxed, vsync at the display rate, kept by the window itself where the swap
// does not wait for the refresh), the platform's events turned into the runtime's input, and
// the frame length measured by the performance counter.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/platforms/desktop/window/frame_pacer.h"
#include "engine/platforms/desktop/window/frame_times.h"
#include "engine/platforms/desktop/window/tree_drawer.h"
#include "engine/platforms/desktop/window/window.h"
#include "engine/runtime.h"

namespace engine {

namespace {

// The keys the game listens to; the others are none of its business.
std::optional<Key> gameKey(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return Key::Back;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_1:
    case SDLK_KP_1:
      return Key::Digit1;
    case SDLK_2:
    case SDLK_KP_2:
      return Key::Digit2;
    case SDLK_3:
    case SDLK_KP_3:
      return Key::Digit3;
    case SDLK_4:
    case SDLK_KP_4:
      return Key::Digit4;
    case SDLK_a:
      return Key::A;
    case SDLK_b:
      return Key::B;
    case SDLK_c:
      return Key::C;
    case SDLK_d:
      return Key::D;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Enter;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    default:
      return std::nullopt;
  }
}

// What paces the window's frames. With vsync on, the GL renderer's present waits for the
// display's refresh where its swap interval holds; a software GL driver on a virtual X server
// cannot hold one, and SDL then only sleeps whole milliseconds towards a 16 ms step (frames of
// 15 to 17 ms, none at the display's rate): the window keeps its own refresh timeline instead.
// SDL's software renderer never waits, whatever its flags say; other renderers are trusted.
enum class Pacing {
  None,     // vsync off (or a renderer that cannot wait): frames run as fast as they go
  Present,  // the present waits for the refresh
  Window,   // the window's own timeline (frame_pacer.h)
};

Pacing pacingOf(SDL_Renderer* renderer, bool asked) {
  SDL_RendererInfo info{};
  if (!asked || SDL_GetRendererInfo(renderer, &info) != 0 || !(info.flags & SDL_RENDERER_PRESENTVSYNC))
    return Pacing::None;
  const std::string_view name = info.name ? info.name : "";
  if (name == "software") return Pacing::None;
  if (name.substr(0, 6) == "opengl" && SDL_GL_GetSwapInterval() == 0) return Pacing::Window;
  return Pacing::Present;
}

// The display's refresh period; 60 Hz when it does not say.
FramePacer::Clock::duration refreshPeriod(SDL_Window* window) {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window);
  const int hz =
      display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
  return std::chrono::duration_cast<FramePacer::Clock::duration>(std::chrono::duration<double>(1.0 / hz));
}

class WindowBackend : public Backend {
 public:
  WindowBackend(SDL_Window* window, SDL_Renderer* renderer, Runtime& runtime, const WindowOptions& options,
                std::unique_ptr<FrameTimes> frameTimes, Pacing pacing, TreeDrawer::EarlyPictures early)
      : window_(window),
        renderer_(renderer),
        style_(options.style),
        keepsUnchanged_(pacing != Pacing::Present),
        drawer_(std::in_place, renderer, runtime.assets(), runtime.log(), options.style, TreeDrawer::kSpriteBudgetBytes,
                std::move(early)),
        lastCounter_(SDL_GetPerformanceCounter()),
        holdSeconds_(options.holdSeconds),
        frameTimes_(std::move(frameTimes)),
        firstPresented_(options.firstPresented) {
    if (pacing == Pacing::Window) pacer_.emplace(refreshPeriod(window));
  }

  ~WindowBackend() override {
    drawer_.reset();  // its textures belong to the renderer
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  void pollEvents(Runtime& runtime) override {
    if (frameTimes_) frameTimes_->frameStarts();
    if (pacer_) pacer_->frameStarts(FramePacer::Clock::now());
    SDL_Event e;
    // In the background the game gets no frames to speak of: the loop waits for the window's
    // events (a restore, the close box) instead of spinning, and looks again now and then.
    if (background_ && SDL_WaitEventTimeout(&e, kBackgroundWaitMs)) handle(runtime, e);
    while (SDL_PollEvent(&e)) handle(runtime, e);
    reached(FrameTimes::Step::EventsPolled);
  }

  double frameSeconds() override {
    const Uint64 now = SDL_GetPerformanceCounter();
    const double seconds = static_cast<double>(now - lastCounter_) / static_cast<double>(SDL_GetPerformanceFrequency());
    lastCounter_ = now;
    return seconds;  // the runtime's tick caps a long frame (Runtime::kMaxFrameSeconds)
  }

  void present(Runtime& runtime) override {
    reached(FrameTimes::Step::Ticked);
    float scale = 1.0f;
    SDL_RenderGetScale(renderer_, &scale, nullptr);
    const float pixelsPerUnit = scale > 0.0f ? scale : 1.0f;
    // The first screen's pictures and texts have been made since before the window was: the
    // first frame waits for them, and makes whatever else it shows, so that it shows the
    // first screen whole. Nothing is on the screen yet that a later frame could keep meanwhile.
    bool ready = true;
    if (presented_) ready = drawer_->prepare(runtime, pixelsPerUnit);
    else drawer_->prepareWhole(runtime, pixelsPerUnit);
    reached(FrameTimes::Step::Prepared);
    if (frameTimes_)
      frameTimes_->did(
          {drawer_->textsMade(), drawer_->textSeconds(), drawer_->uploadsMade(), drawer_->uploadSeconds()});
    FrameTimes::Screen screen = FrameTimes::Screen::Held;
    if (!holds(ready)) {
      if (keepsUnchanged_ && presented_ && drawer_->preparedIsDrawn()) {
        // The window shows this drawing already: the rasteriser is spared a whole frame.
        drawer_->keepDrawn(runtime);
        screen = FrameTimes::Screen::Same;
      } else {
        // Clearing ignores the viewport: the bars around the canvas get the same colour.
        clearToBackground(renderer_, style_);
        drawer_->draw(runtime, pixelsPerUnit, TreeDrawer::Drawing::AsReady);
        reached(FrameTimes::Step::Drawn);
        SDL_RenderPresent(renderer_);
        reached(FrameTimes::Step::Presented);
        screen = FrameTimes::Screen::New;
        if (!presented_) {
          presented_ = true;
          if (firstPresented_) std::exchange(firstPresented_, {})();
        }
      }
    }
    // On the window's timeline a frame that shows (a new picture or the same one) waits for
    // its refresh; one that keeps the screen before while it fills in does not.
    std::optional<FramePacer::Clock::time_point> shownAt;
    if (pacer_ && screen != FrameTimes::Screen::Held) {
      shownAt = pacer_->shownAt(FramePacer::Clock::now());
      FramePacer::waitUntil(*shownAt);
    }
    if (frameTimes_) frameTimes_->frameEnds(screen, runtime.activeScene(), shownAt);
  }

  bool writeScreenshot(Runtime& runtime, const std::filesystem::path& file) override {
    // The canvas is drawn once more, by the same drawer, into a 720 x 1280 target: the picture
    // has the canvas's size whatever the window's size is.
    // A minimised window's renderer draws nothing: the software renderer stands in then.
    const bool drawable = !(SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN));
    if (!drawable || !SDL_RenderTargetSupported(renderer_)) return renderTreeToPng(runtime, file, style_);
    const int w = static_cast<int>(kCanvasWidth), h = static_cast<int>(kCanvasHeight);
    SDL_Texture* target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target) return renderTreeToPng(runtime, file, style_);

    bool ok = false;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface && SDL_SetRenderTarget(renderer_, target) == 0) {
      clearToBackground(renderer_, style_);
      drawer_->draw(runtime, 1.0f);
      ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels, surface->pitch) == 0;
      SDL_SetRenderTarget(renderer_, nullptr);
      if (ok && IMG_SavePNG(surface, file.c_str()) != 0) {
        runtime.log().write("Screenshot cannot be written to " + file.string() + ": " + IMG_GetError());
        ok = false;
      } else if (!ok) {
        runtime.log().write(std::string("Screenshot failed: ") + SDL_GetError());
      }
    } else {
      runtime.log().write(std::string("Screenshot failed: ") + SDL_GetError());
    }
    if (surface) SDL_FreeSurface(surface);
    SDL_DestroyTexture(target);
    return ok;
  }

 private:
  // A frame after the first never waits for a picture being decoded or for more texts than
  // its share. While what the tree shows is not all ready, the screen shown before stays up
  // (nothing is drawn or presented), for at most the options' holdSeconds: a player sees a new
  // screen whole, a moment later, rather than filling in. Past that, frames show what is ready.
  static constexpr int kBackgroundWaitMs = 100;
  bool holds(bool ready) {
    if (ready) {
      holdingSince_ = 0;
      return false;
    }
    const Uint64 now = SDL_GetPerformanceCounter();
    if (holdingSince_ == 0) holdingSince_ = now;
    return static_cast<double>(now - holdingSince_) < holdSeconds_ * static_cast<double>(SDL_GetPerformanceFrequency());
  }

  void handle(Runtime& runtime, const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        runtime.quit();
        break;
      case SDL_MOUSEBUTTONDOWN:
        // Touches also arrive as synthetic mouse presses; the finger event below counts them.
        // The position is already logical (SDL maps it through the letterbox); a click on the
        // bars lies outside the canvas, where no button is.
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
          runtime.input().queueTap(Vec2{static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
        break;
      case SDL_FINGERDOWN:
        // The renderer has already renormalised the finger to its logical viewport (the
        // canvas), clamping a touch on the bars around it to 0 or 1: those are not on the
        // canvas.
        if (e.tfinger.x > 0.0f && e.tfinger.x < 1.0f && e.tfinger.y > 0.0f && e.tfinger.y < 1.0f)
          runtime.input().queueTap(Vec2{e.tfinger.x * kCanvasWidth, e.tfinger.y * kCanvasHeight});
        break;
      case SDL_KEYDOWN:
        if (e.key.repeat) break;
        if (auto key = gameKey(e.key.keysym.sym)) runtime.input().queueKey(*key);
        break;
      case SDL_TEXTINPUT:  // desktop SDL delivers typed text from the start
        runtime.input().queueText(e.text.text);
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        drawer_->forgetDrawn();
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          // What the window shows is lost or scaled anew: the next frame draws it again.
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            drawer_->forgetDrawn();
            break;
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_MAXIMIZED:
            drawer_->forgetDrawn();
            setBackground(runtime, false);
            break;
          // A minimised or hidden window is the app sent to the background, as on a phone:
          // a pause. Focus moving to another window is not; the game goes on in view.
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN:
            setBackground(runtime, true);
            break;
          case SDL_WINDOWEVENT_RESTORED:
            drawer_->forgetDrawn();
            setBackground(runtime, false);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            drawer_->forgetDrawn();
            break;
          default:
            break;
        }
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        setBackground(runtime, true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        setBackground(runtime, false);
        break;
      default:
        break;
    }
  }

  void reached(FrameTimes::Step step) {
    if (frameTimes_) frameTimes_->reached(step);
  }

  // Minimising and hiding may both come, and restoring and showing: the game hears of each
  // change once.
  void setBackground(Runtime& runtime, bool background) {
    background_ = background;
    if (runtime.paused() != background) runtime.setPaused(background);
  }

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  DrawStyle style_;
  // An unchanged drawing is not drawn again, except where the present paces the frames.
  bool keepsUnchanged_;
  std::optional<FramePacer> pacer_;  // the window's own refresh timeline, when the present keeps none
  std::optional<TreeDrawer> drawer_;
  bool presented_ = false;   // a frame has been presented
  bool background_ = false;  // minimised or hidden: the app is paused
  Uint64 lastCounter_;
  double holdSeconds_;
  Uint64 holdingSince_ = 0;  // when frames started to keep the screen before; 0: not holding
  std::unique_ptr<FrameTimes> frameTimes_;
  std::function<void()> firstPresented_;
};

}  // namespace

std::unique_ptr<Backend> makeWindowBackend(Runtime& runtime, const WindowOptions& options) {
  // A phone's touches are counted once: no touch events made up from the mouse.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // The pictures the first frame shows are decoded on the decoder's threads while SDL opens the
  // display, the window and the renderer's GL context, which takes most of the start, in the
  // format of the renderer to come and at the size the window shows them at (the canvas fills
  // the window's width or height).
  const float pixelsPerUnit = std::min(static_cast<float>(std::max(1, options.width)) / kCanvasWidth,
                                       static_cast<float>(std::max(1, options.height)) / kCanvasHeight);
  const uint32_t format = TreeDrawer::expectedTextureFormat();
  TreeDrawer::EarlyPictures early = TreeDrawer::decodeShownPictures(runtime, format, pixelsPerUnit);
  // Its texts too, on a thread of their own.
  early.texts = TreeDrawer::rasteriseShownTexts(runtime, options.style, format, pixelsPerUnit);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    runtime.log().write(std::string("No window: ") + SDL_GetError());
    return nullptr;
  }
  SDL_Window* window = SDL_CreateWindow(options.title ? options.title : "", SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, std::max(1, options.width), std::max(1, options.height),
                                        options.resizable ? SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI : 0);
  if (!window) {
    runtime.log().write(std::string("No window: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  const Uint32 vsync = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | vsync);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, vsync);
  if (!renderer) {
    runtime.log().write(std::string("No renderer: ") + SDL_GetError());
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_RenderSetLogicalSize(renderer, static_cast<int>(kCanvasWidth), static_cast<int>(kCanvasHeight));
  // Vsync where the present does not wait for the refresh: SDL's own stand-in is switched off
  // and frames are shown on the window's timeline of the display's period.
  const Pacing pacing = pacingOf(renderer, options.vsync);
  if (pacing == Pacing::Window) SDL_RenderSetVSync(renderer, 0);
  std::unique_ptr<FrameTimes> frameTimes;
  if (!options.frameTimes.empty())
    frameTimes = FrameTimes::open(options.frameTimes, runtime.log(), options.frameNote, options.webWaited);
  return std::make_unique<WindowBackend>(window, renderer, runtime, options, std::move(frameTimes), pacing,
                                         std::move(early));
}

}  // namespace engine
