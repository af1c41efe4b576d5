// quillmere: the game. main() is the whole start-up, in numbered steps read top to bottom:
// the platform (engine/host.h), the shared services, the settings, the player's files, the
// platform's services, the runtime, the first scene, the backend, then the frames (the
// automation driver's script or the played loop).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/driver.h"
#include "app/recorders.h"
#include "engine/host.h"
#include "engine/runtime.h"
#if defined(__EMSCRIPTEN__)
#include "app/page_driver.h"
#include "engine/platforms/web/web_host.h"
#include "keys/keys.h"
#include "shell/oyun_dil_ayar.h"
#include "shell/text_ids.h"
#else
#include "engine/platforms/desktop/desktop_host.h"
#endif
#include "questions/set_reading.h"
#include "scenes/layout.h"
#include "scenes/scenes.h"

namespace fs = std::filesystem;

namespace {

struct Options {
  bool headless = false;
  std::optional<std::string> script;
  std::optional<fs::path> dataDir;
  std::optional<fs::path> assets;
  std::optional<fs::path> settingsFile;
  std::optional<uint64_t> seed;
  std::optional<std::string> server;
  std::optional<fs::path> frameTimes;
  bool offline = false;
};

const char* kUsage =
    "usage: quillmere [options]\n"
    "  --headless          no window, no sound; time moves only by the script\n"
    "  --script FILE       run the automation driver's commands from FILE ('-': stdin)\n"
    "  --data-dir DIR      where the game keeps its files (default $XDG_DATA_HOME/quillmere)\n"
    "  --assets DIR        the built-in assets folder\n"
    "  --settings FILE     a settings file read over the defaults\n"
    "  --seed N            seed of the random generator, for repeatable runs\n"
    "  --server HOST:PORT  the game server's address\n"
    "  --offline           the platform reports no network connection\n"
    "  --frame-times FILE  the window writes each frame's length in ms and its parts to FILE, one a line\n"
    "  --help              this text\n";

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "quillmere: %s needs a value\n", a.c_str());
        return std::nullopt;
      }
      return std::string(argv[++i]);
    };
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--offline") {
      o.offline = true;
    } else if (a == "--script") {
      if (!(o.script = value())) return false;
    } else if (a == "--data-dir" || a == "--assets" || a == "--settings") {
      auto v = value();
      if (!v) return false;
      (a == "--data-dir" ? o.dataDir : a == "--assets" ? o.assets : o.settingsFile) = fs::path(*v);
    } else if (a == "--seed") {
      auto v = value();
      if (!v) return false;
      try {
        o.seed = std::stoull(*v);
      } catch (...) {
        std::fprintf(stderr, "quillmere: --seed needs a number\n");
        return false;
      }
    } else if (a == "--server") {
      if (!(o.server = value())) return false;
    } else if (a == "--frame-times") {
      auto v = value();
      if (!v) return false;
      o.frameTimes = fs::path(*v);
    } else {
      std::fprintf(stderr, "quillmere: unknown option %s\n%s", a.c_str(), kUsage);
      return false;
    }
  }
  return true;
}

// Whether the build checks for leaks at exit (the address sanitizer's leak check).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLeakCheckAtExit = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kLeakCheckAtExit = true;
#else
constexpr bool kLeakCheckAtExit = false;
#endif
#else
constexpr bool kLeakCheckAtExit = false;
#endif

// The end of a run. Once the writer thread has put the last writes of the player's stores on
// disk (the preferences and the level file go through it; the keys are written when they are
// set), nothing is left to save: the process ends at once instead of taking the window, the
// sound device, the modules' threads and every object apart one by one, which the end of the
// process does for them (the window's teardown alone waits on the display server and the GL
// driver). A build that checks for leaks returns instead, so that the whole run is taken
// apart for the check.
int endRun(engine::Runtime& rt, int code) {
  rt.files().flush();
  std::cout.flush();
  std::fflush(nullptr);
  if (!kLeakCheckAtExit) std::_Exit(code);
  return code;
}

#if defined(__EMSCRIPTEN__)
// "Thanks for playing!" in the player's language, from the text table: what the web game's page
// keeps once the game has quit.
std::string closingText(engine::Runtime& rt) {
  std::vector<shell::Diller> rows;
  if (auto table = rt.assets().readText(shell::kDillerAsset))
    shell::parseTextTable(*table, rows, [](const std::string&) {});
  for (const auto& row : rows)
    if (row.DilID == shell::text_id::kThanksForPlaying) {
      const std::string* text = row.textFor(rt.prefs().getInt(keys::DilDeger));
      return text ? *text : row.TextEN;
    }
  return {};
}
#endif

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  if (!parse(argc, argv, opt)) return 2;
  if (opt.headless && opt.frameTimes) {
    std::fprintf(stderr, "quillmere: --frame-times measures the window; it does not go with --headless\n");
    return 2;
  }
  if (opt.headless && !opt.script) {
    std::fprintf(stderr, "quillmere: --headless needs --script\n");
    return 2;
  }

  // 1. The platform, before any thread starts.
  // The driver's command under way, for the window's frame-time record.
  auto command = std::make_shared<std::string>();
#if defined(__EMSCRIPTEN__)
  if (opt.frameTimes) {
    std::fprintf(stderr, "quillmere: --frame-times is the desktop window's\n");
    return 2;
  }
  engine::WebOptions web;
  web.headless = opt.headless;
  web.dataDir = opt.dataDir;
  web.assets = opt.assets;
  web.settingsFile = opt.settingsFile;
  web.aheadPictures = scenes::kInterfacePictures;
  web.closingText = closingText;
  const std::unique_ptr<engine::Host> host = engine::makeWebHost(std::move(web));
#else
  engine::DesktopOptions desktop;
  desktop.headless = opt.headless;
  desktop.dataDir = opt.dataDir;
  desktop.assets = opt.assets;
  desktop.settingsFile = opt.settingsFile;
  desktop.frameTimes = opt.frameTimes;
  desktop.frameNote = [command] { return *command; };
  desktop.aheadPictures = scenes::kInterfacePictures;
  const std::unique_ptr<engine::Host> host = engine::makeDesktopHost(std::move(desktop), argv[0]);
#endif

  // 2. The services every platform shares: the log, the random generator, the assets.
  engine::Services s;
  s.log = std::make_unique<engine::Log>(true);
  s.random = opt.seed ? std::make_unique<engine::Random>(*opt.seed) : std::make_unique<engine::Random>();
  s.assets = std::make_unique<engine::Assets>(host->assetsDir());
  // A window run reads the question sets on a thread of its own while the window's libraries
  // load (a few ms, well before the first question); a headless run reads them when a
  // question is first asked for, if ever. The question bank takes them at its first use.
  if (opt.headless) questions::deferSets(*s.assets);
  else questions::prefetchSets(*s.assets);
  s.dataDir = host->makeDataDir();
  if (s.dataDir.empty()) return 1;

  // 3. The settings: the built-in ones, then the platform's files, then the command line.
  s.settings = std::make_unique<engine::Settings>();
  s.settings->mergeFile(s.assets->root() / "settings.json", *s.log, /*optional=*/false);
  for (const fs::path& file : host->settingsFiles())
    s.settings->mergeFile(file, *s.log, /*optional=*/file != opt.settingsFile);
  if (opt.server) s.settings->set("serverBase", *opt.server);

  // 4. The player's files, written durably by a writer thread: a frame never waits for the disk.
  s.files = std::make_unique<engine::FileWriter>(engine::FileWriter::Mode::Background);
  // 5. The platform's own services (web, sound, opener, installed apps), once the threads that
  // start early have started.
  host->provide(s);
  s.prefs = std::make_unique<engine::FilePreferences>(s.dataDir / "prefs.json", *s.log, s.files.get());
  // Only a scripted run records what it opens, sends and plays, for the driver's queries (and
  // the web game, whose page has a driver of its own).
  app::Recorders recorders;
#if defined(__EMSCRIPTEN__)
  recorders = app::wrapInRecorders(s);
#else
  if (opt.script) recorders = app::wrapInRecorders(s);
#endif

  // 6. The runtime, and how its frames wait in a run that must repeat.
  engine::Runtime rt(std::move(s));
  rt.setReachable(!opt.offline);
  // A scripted or headless run's frames wait for the answers of requests in flight.
  if (opt.script || opt.headless) rt.setWebWait(10.0);
  // A headless run's frames also wait for the file writer, so that what its tasks lead to
  // (a sign-in or a report sent once what it carries is stored) comes in a repeatable frame.
  if (opt.headless) rt.setWaitForWrites(true);

  // 7. The first scene, built before the window opens: the window starts decoding the pictures
  // it shows while its renderer is being made.
  scenes::registerAll(rt);
  rt.loadScene(scenes::kFirstScene);

  // 8. The backend, with the game's look where the drawing needs it: its navy behind the
  // canvas and its fonts. A desktop window first lets the first scene take its first step (of
  // no time), then makes that screen's pictures and texts on other threads while it opens.
  const engine::DrawStyle style{scenes::kNavy, scenes::kRegularFontFile, scenes::kBoldFontFile, {}};
  const std::unique_ptr<engine::Backend> backend = host->openBackend(rt, style);
  if (!backend) return endRun(rt, 1);

  // 9. The frames: the driver's script, or the played loop.
  if (opt.script) {
    app::Driver driver(rt, *backend, recorders, std::cout);
    driver.onCommand([command](const std::string& line) { *command = line; });
    if (*opt.script == "-") {
      driver.runAll(std::cin);
    } else {
      std::ifstream in(*opt.script);
      if (!in) {
        std::fprintf(stderr, "quillmere: cannot read the script %s\n", opt.script->c_str());
        return 2;
      }
      driver.runAll(in);
    }
    return endRun(rt, driver.exitCode());
  }
#if defined(__EMSCRIPTEN__)
  app::offerDriverToPage(rt, *backend, recorders);
#endif
  return endRun(rt, host->run(rt, *backend));
}
