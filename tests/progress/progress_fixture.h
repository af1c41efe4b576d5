// Fixtures of the progress tests: an assets folder that is the real one except for the level
// table, the level records the way the built-in table has them, and a runtime with the game's
// scenes registered and the first scene entered (so the real persistent object exists).
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets.h"
#include "engine/runtime.h"
#include "keys/keys.h"
#include "progress/level.h"
#include "progress/score_view.h"
#include "scenes/scenes.h"
#include "tests/support/test_runtime.h"

namespace progress_test {

namespace fs = std::filesystem;

// The real assets, with `leveller` as Data/Leveller.json.
class LevelTableAssets {
 public:
  explicit LevelTableAssets(const std::string& leveller) {
    const fs::path real = QUILLMERE_ASSETS_DIR;
    for (const auto& e : fs::directory_iterator(real))
      if (e.path().filename() != "Data") fs::create_symlink(e.path(), dir_.path() / e.path().filename());
    fs::create_directory(dir_.path() / "Data");
    for (const auto& e : fs::directory_iterator(real / "Data"))
      if (e.path().filename() != "Leveller.json")
        fs::create_symlink(e.path(), dir_.path() / "Data" / e.path().filename());
    std::ofstream(dir_.path() / "Data" / "Leveller.json") << leveller;
  }
  const fs::path& path() const { return dir_.path(); }

 private:
  testing_support::TempDir dir_;
};

// Eight levels with no results, the first open: the shape of the built-in table.
inline std::vector<progress::Level> freshLevels() {
  std::vector<progress::Level> v;
  for (int32_t i = 0; i < 8; ++i) v.emplace_back(i, 0, 0, 0, i != 0);
  return v;
}

// Records the scores the level-result store asks the classic controller to show.
struct ShownScores : progress::ScoreView {
  void SkorTextGuncelle(int32_t skor) override { shown.push_back(skor); }
  std::vector<int32_t> shown;
};

// A runtime with the game's scenes, after the first scene has been entered.
struct GameRuntime {
  explicit GameRuntime(std::optional<fs::path> assets = std::nullopt) {
    testing_support::TestRuntimeOptions o;
    if (assets) o.assets = *assets;
    t = std::make_unique<testing_support::TestRuntime>(std::move(o));
    scenes::registerAll(t->rt());
    t->rt().loadScene("Apps");
    t->frames(1);
    t->logLines();
  }

  engine::Runtime& rt() { return t->rt(); }
  fs::path levelFile() const { return t->dataDir() / "Leveller.json"; }
  std::string fileText() const { return engine::readFile(levelFile()).value_or("<missing>"); }
  // A level file from an earlier run.
  void seedLevels(const std::vector<progress::Level>& levels) {
    ASSERT_TRUE(engine::writeFileDurably(levelFile(), progress::levelsToJson(levels)));
    rt().prefs().setInt(keys::OrjinalVeri, 1);
  }
  engine::Object& obj(const std::string& name) {
    engine::Object* o = rt().findByName(name);
    if (!o) throw std::runtime_error("no object " + name);
    return *o;
  }

  std::unique_ptr<testing_support::TestRuntime> t;
};

}  // namespace progress_test
