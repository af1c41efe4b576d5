// The desktop host (see desktop_host.h): the paths of a Linux desktop, the services from the
// game's shared modules, the window or the headless backend, and the played loop.
// Relies on: /proc/self/exe for the executable's folder, the XDG environment variables.
#include "engine/platforms/desktop/desktop_host.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "engine/frame.h"
#include "engine/platforms/desktop/desktop_platform.h"
#include "engine/platforms/desktop/modules/modules.h"
#include "engine/platforms/headless/headless.h"
#include "engine/runtime.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

fs::path envDir(const char* var, const char* fallbackUnderHome) {
  if (const char* v = std::getenv(var); v && *v) return v;
  const char* home = std::getenv("HOME");
  return fs::path(home ? home : ".") / fallbackUnderHome;
}

// The folder of the running executable, whatever the working folder or the name it was
// started by (argv[0] may be a bare name found on PATH).
fs::path executableDir(const char* argv0) {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) exe = fs::absolute(argv0, ec);
  return exe.parent_path();
}

fs::path defaultAssets(const char* argv0) {
  // An installed game finds its assets beside its bin/ folder; a game run from a build folder
  // finds the source tree's.
  const fs::path exeDir = executableDir(argv0);
  for (fs::path p :
       {(exeDir / QUILLMERE_INSTALLED_ASSETS).lexically_normal(), fs::path(QUILLMERE_ASSETS_DIR), exeDir / "assets"})
    if (fs::exists(p / "Data")) return p;
  return QUILLMERE_ASSETS_DIR;
}

class DesktopHost final : public Host {
 public:
  DesktopHost(DesktopOptions options, const char* argv0)
      : o_(std::move(options)), assets_(o_.assets.value_or(defaultAssets(argv0))) {}

  fs::path assetsDir() const override { return assets_; }

  fs::path makeDataDir() const override {
    return makeDataFolder(o_.dataDir.value_or(envDir("XDG_DATA_HOME", ".local/share") / "quillmere"));
  }

  std::vector<fs::path> settingsFiles() const override {
    std::vector<fs::path> files{envDir("XDG_CONFIG_HOME", ".config") / "quillmere" / "settings.json"};
    if (o_.settingsFile) files.push_back(*o_.settingsFile);
    return files;
  }

  void provide(Services& s) override {
    // The window's libraries load on a thread of their own while the rest of the game and its
    // first scene are set up.
    if (!o_.headless) loadWindowModule();
    // The network's libraries are opened when the run first sends a request.
    s.web = makeLazyWebClient(*s.log, &webWaited_);
    if (o_.headless) {
      s.audio = makeSilentAudio(*s.assets);
      s.platform = makeQuietPlatform();
    } else {
      auto lazy = makeLazySound(*s.assets, *s.log);
      sound_ = lazy.get();
      s.audio = std::move(lazy);
      s.platform = makeDesktopPlatform();
    }
    s.apps = makeDesktopApps();
  }

  std::unique_ptr<Backend> openBackend(Runtime& rt, const DrawStyle& style) override {
    if (o_.headless)
      return std::make_unique<HeadlessBackend>(
          [style](Runtime& r, const fs::path& file) { return renderShot(r, file, style); });
    WindowOptions window;
    if (o_.frameTimes) {
      window.frameTimes = *o_.frameTimes;
      window.frameNote = o_.frameNote;
      window.webWaited = [this] { return webWaited_; };
    }
    window.style = style;
    if (!o_.aheadPictures.empty()) window.style.aheadPictures = rt.assets().picturesIn(o_.aheadPictures);
    // The sound module loads once the first frame is out (its loading would hold up the first
    // frame's), and SDL's sound is set up after its video, not beside it.
    window.firstPresented = [sound = sound_] {
      if (sound) sound->start();
    };
    // The first scene takes its first step, of no time, before the window opens: what its
    // start asks for at once (a panel shown by a call of no delay, such as the name panel of
    // a player without a name) is then on the screen whose pictures and texts the window makes
    // on other threads while it opens, not left to the first frame's thread after it.
    rt.tick(0.0);
    return openWindow(rt, window);
  }

  int run(Runtime& rt, Backend& backend) override {
    // The main loop of a played game: nobody asks for the log, so it is only echoed.
    rt.log().keepLines(false);
    while (frame(rt, backend, backend.frameSeconds())) {
    }
    return 0;
  }

 private:
  DesktopOptions o_;
  fs::path assets_;
  LazySound* sound_ = nullptr;  // owned by the runtime's services
  double webWaited_ = 0;        // the wall seconds the web client's waits have taken
};

}  // namespace

std::unique_ptr<Host> makeDesktopHost(DesktopOptions options, const char* argv0) {
  // Before any thread starts: the environment is not safe to change beside them.
  if (!options.headless) preventSessionBusLaunch();
  return std::make_unique<DesktopHost>(std::move(options), argv0);
}

}  // namespace engine
