// What the menu tests of the services share: the game itself (its settings, its scenes and
// its persistent object from the first scene) over the test runtime, with canned answers for
// the catalogue, and small readers of its screen.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "engine/runtime.h"
#include "engine/ui.h"
#include "scenes/scenes.h"
#include "tests/support/test_runtime.h"

namespace menus_test {

inline constexpr const char* kBase = "game.test:8380";
inline constexpr const char* kCatalogueUrl = "http://game.test:8380/OtherGames.json";

struct Game {
  testing_support::TestRuntime t;

  explicit Game(testing_support::TestRuntimeOptions options = {}) : t(std::move(options)) {
    t->settings().mergeFile(std::string(QUILLMERE_ASSETS_DIR) + "/settings.json", t->log(), false);
    t->settings().set("serverBase", kBase);
    scenes::registerAll(t.rt());
    t->loadScene("Apps");
    t.frames(2);  // the sign-in fails here (no server)
    t.logLines();
    t.takeOpened();
    t.takeSounds();
  }
  engine::Object& obj(const std::string& name) { return t.object(name); }
  bool shown(const std::string& name) { return obj(name).shown(); }
  std::string text(const std::string& name) { return obj(name).get<engine::Text>()->text; }
  engine::Image& image(const std::string& name) { return *obj(name).get<engine::Image>(); }
  int pref(const char* key) { return t->prefs().getInt(key); }
};

}  // namespace menus_test
