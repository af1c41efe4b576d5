// Fixture of the mode tests: a runtime with the game's scenes, the first scene entered (so the
// real persistent object exists), and helpers to enter a mode scene, press what a player
// presses and read what the screen shows. Time moves only by the runtime's frames.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/runtime.h"
#include "engine/ui.h"
#include "keys/keys.h"
#include "progress/altin_veri.h"
#include "progress/tetikle.h"
#include "progress/zorluk_button_deger.h"
#include "scenes/scenes.h"
#include "tests/support/test_runtime.h"

namespace modes_test {

struct ModeTest : ::testing::Test {
  ModeTest() {
    // A player who has seen every mode's "how to play" card and the jokers' first offer; the
    // tests of those set them back.
    rt().prefs().setInt(keys::NasilOynanir, 15);
    rt().prefs().setInt(keys::JokerTanitildi, 1);
    scenes::registerAll(t.rt());
    rt().loadScene("Apps");
    t.frames(1);
    t.logLines();
  }

  engine::Runtime& rt() { return t.rt(); }

  // Enters a scene between frames, as a scene load from a button would.
  void enter(const std::string& scene) {
    rt().loadScene(scene);
    t.takeSounds();
    t.logLines();
  }

  engine::Object& obj(const std::string& name) { return t.object(name); }
  // A tap on the object's button, in the next frame (only when shown and usable).
  void press(const std::string& name) {
    rt().input().queuePress(&obj(name));
    t.frames(1);
  }
  void key(engine::Key k) {
    rt().input().queueKey(k);
    t.frames(2);  // the key goes down in one frame; the press it makes lands in the next
  }
  std::string text(const std::string& name) { return obj(name).findInTree<engine::Text>()->text; }
  std::string sprite(const std::string& name) { return obj(name).get<engine::Image>()->sprite; }
  bool usable(const std::string& name) { return obj(name).get<engine::Button>()->usable; }
  bool shown(const std::string& name) { return obj(name).shown(); }
  static std::string answer(int i) { return "CevapButtonlar#" + std::to_string(i); }

  progress::AltinVeri& wallet() { return *rt().find<progress::AltinVeri>(); }
  std::vector<int> sounds() {
    std::vector<int> out;
    for (const auto& clip : t.takeSounds()) out.push_back(clip.back() - '1');
    return out;
  }
  void setLanguage(int language) { rt().prefs().setInt(keys::DilDeger, language); }

  testing_support::TestRuntime t;
};

}  // namespace modes_test
