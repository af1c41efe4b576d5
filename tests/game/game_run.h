// The whole game in one test run, started as the executable starts it and played through
// every scene; shared by the tests that play it with damaged files or a bad network.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "engine/settings.h"
#include "engine/ui.h"
#include "scenes/scenes.h"
#include "tests/support/test_runtime.h"

namespace game_test {

namespace fs = std::filesystem;

inline std::vector<std::string> everyScene() {
  return {std::begin(scenes::kSceneNames), std::end(scenes::kSceneNames)};
}

// One run of the game: the settings read from the assets as the executable reads them (with an
// account name, so that sign-in reads the signing key), the preferences in the data folder
// (or in memory, where the sweep is not about them),
// every scene entered in turn and each one played: the first shown, usable answer or letter
// is pressed now and then, the back key goes down, and time runs on.
struct GameRun {
  GameRun(const fs::path& assets, const fs::path& dataDir, bool filePrefs,
          std::unique_ptr<engine::WebClient> web = nullptr)
      : prefsLog(false), t([&] {
          testing_support::TestRuntimeOptions o;
          o.web = std::move(web);
          o.assets = assets;
          o.dataDir = dataDir;
          if (filePrefs) o.prefs = std::make_unique<engine::FilePreferences>(dataDir / "prefs.json", prefsLog);
          return o;
        }()) {
    rt().settings().mergeFile(assets / "settings.json", rt().log(), /*optional=*/false);
    rt().settings().set("accountName", "sweep");
  }
  engine::Runtime& rt() { return t.rt(); }

  void pressFirstShown(const std::vector<std::string>& names) {
    for (const auto& name : names) {
      engine::Object* o = rt().findByName(name);
      if (!o || !o->shown()) continue;
      auto* b = o->get<engine::Button>();
      if (!b || !b->usable) continue;
      rt().input().queuePress(o);
      frames(1);
      return;
    }
  }

  void playEveryScene() {
    start();
    playScenes();
  }

  // The first scene, as the executable starts the game, and half a second of it.
  void start() {
    scenes::registerAll(rt());
    rt().loadScene(scenes::kFirstScene);
    frames(30);
  }

  // Every scene entered in turn and played, after start().
  void playScenes() {
    const std::vector<std::string> answers = {"CevapButtonlar#0", "CevapButtonlar#1", "HarfButtonlar#0",
                                              "HarfButtonlar#1"};
    for (const char* scene : scenes::kSceneNames) {
      rt().loadScene(scene);
      frames(2);
      reached.push_back(rt().activeScene());
      for (int i = 0; i < 4; ++i) {
        pressFirstShown(answers);
        advance(1.5);
      }
      rt().input().queueKey(engine::Key::Back);
      frames(2);
    }
    takeLog();
  }

  // Frames of 1/60 s of game time, each one timed on the wall clock.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      const auto start = std::chrono::steady_clock::now();
      t.frames(1);
      longestFrame =
          std::max(longestFrame, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
  }
  void advance(double seconds) { frames(static_cast<int>(std::lround(seconds * 60.0))); }

  // Adds what was logged since the last call to `log`.
  void takeLog() {
    for (auto& line : prefsLog.takeLines()) log.push_back(std::move(line));
    for (auto& line : t.logLines()) log.push_back(std::move(line));
  }

  std::vector<std::string> reached;  // the scene shown just after each was entered
  engine::Log prefsLog;              // the preferences' own lines, read with the runtime's
  testing_support::TestRuntime t;
  std::vector<std::string> log;
  double longestFrame = 0;  // wall-clock seconds of the longest frame run so far
};

}  // namespace game_test
