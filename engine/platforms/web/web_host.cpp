// The web host (see web_host.h): the page's paths, the web platform's services, the canvas or
// the headless backend, and the frames called by the browser.
#include "engine/platforms/web/web_host.h"

#include <emscripten.h>

#include <utility>

#include "engine/frame.h"
#include "engine/platforms/desktop/sound/sdl_audio.h"
#include "engine/platforms/desktop/window/window.h"
#include "engine/platforms/headless/headless.h"
#include "engine/platforms/web/web_platform.h"
#include "engine/runtime.h"
#include "engine/stored_before_shown.h"
#include "engine/waiting_audio.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

class WebHost final : public Host {
 public:
  explicit WebHost(WebOptions options) : o_(std::move(options)) {}

  fs::path assetsDir() const override { return o_.assets.value_or("/assets"); }

  fs::path makeDataDir() const override { return makeDataFolder(o_.dataDir.value_or("/data")); }

  std::vector<fs::path> settingsFiles() const override {
    if (o_.settingsFile) return {*o_.settingsFile};
    return {};
  }

  void provide(Services& s) override {
    // No thread starts here, so the writer writes at once; a write is done once a sync has
    // carried it to the page's storage.
    if (s.files) s.files->persistBy(web::indexedDbPersist());
    s.web = web::makeFetchClient();
    if (o_.headless) {
      s.audio = makeSilentAudio(*s.assets);
      s.platform = makeQuietPlatform();
    } else {
      const Assets& assets = *s.assets;
      Log& log = *s.log;
      auto waiting = std::make_unique<WaitingAudio>(
          assets, log, [&assets, &log](std::string&) { return makeSdlAudio(assets, log); });
      sound_ = waiting.get();
      s.audio = std::move(waiting);
      s.platform = web::makeBrowserOpener();
    }
    // A page has no installed-apps bridge: the other games' buttons open their store pages.
    s.apps = makeNoApps();
  }

  std::unique_ptr<Backend> openBackend(Runtime& rt, const DrawStyle& style) override {
    if (o_.headless)
      return std::make_unique<HeadlessBackend>(
          [style](Runtime& r, const fs::path& file) { return renderTreeToPng(r, file, style); });
    WindowOptions window;
    window.style = style;
    if (!o_.aheadPictures.empty()) window.style.aheadPictures = rt.assets().picturesIn(o_.aheadPictures);
    // The canvas keeps the game's own size; the page's style fits it to the screen.
    window.width = 720;
    window.height = 1280;
    window.resizable = false;
    // The browser paces the frames (it calls each at its display's refresh). The page hidden
    // (another tab, the phone's home screen) is the window hidden, which pauses the game;
    // the canvas losing the focus does not.
    window.vsync = false;
    auto canvas = makeWindowBackend(rt, window);
    if (!canvas) return nullptr;
    // Browsers start a page's sound at the player's first gesture only.
    web::onFirstGesture([sound = sound_] {
      if (sound) sound->start();
    });
    web::listenToPage(rt);
    // A frame shows only what the page's storage holds: a tab closed after it loses nothing.
    return std::make_unique<StoredBeforeShown>(std::move(canvas));
  }

  int run(Runtime& rt, Backend& backend) override {
    // Nobody asks for the log of a played game: it is only echoed (the browser's console).
    rt.log().keepLines(false);
    runtime_ = &rt;
    backend_ = &backend;
    // The browser calls each frame. main() does not go on: its frame stays as it is, with the
    // runtime and the backend in it, for as long as the page is open.
    emscripten_set_main_loop_arg(&WebHost::frameOf, this, 0, 1);
    return 0;
  }

 private:
  static void frameOf(void* host) { static_cast<WebHost*>(host)->oneFrame(); }

  void oneFrame() {
    if (frame(*runtime_, *backend_, backend_->frameSeconds())) return;
    // The game has quit: the frames stop, and the page keeps only the closing text.
    emscripten_cancel_main_loop();
    runtime_->files().flush();
    web::leavePage(o_.closingText ? o_.closingText(*runtime_) : std::string());
  }

  WebOptions o_;
  WaitingAudio* sound_ = nullptr;  // owned by the runtime's services
  Runtime* runtime_ = nullptr;
  Backend* backend_ = nullptr;
};

}  // namespace

std::unique_ptr<Host> makeWebHost(WebOptions options) { return std::make_unique<WebHost>(std::move(options)); }

}  // namespace engine
