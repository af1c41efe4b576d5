// The back key and the back navigation of every scene: the settings panel always closes, the
// scene's name is logged, and the scene that comes next follows the navigation table.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/input.h"
#include "tests/shell/shell_fixture.h"

using testing_support::TestRuntime;

namespace {

enum class Seviyeler { None, Shown, Hidden, UnderHiddenParent };

struct BackCase {
  const char* scene;
  Seviyeler seviyeler;
  const char* next;  // the active scene afterwards
  bool loads;        // a scene was loaded (also when it is the same one again)
  bool quits;
};

const BackCase kCases[] = {
    {"Apps", Seviyeler::None, "Apps", false, true},
    {"Menu", Seviyeler::None, "Apps", true, false},
    {"Mod", Seviyeler::None, "Menu", true, false},
    // The level list shows: back to the mode choice; the difficulties show in its place (the
    // list hidden, itself or with its parent): back to the level list.
    {"Levels", Seviyeler::Shown, "Mod", true, false},
    {"Levels", Seviyeler::Hidden, "Levels", true, false},
    {"Levels", Seviyeler::UnderHiddenParent, "Levels", true, false},
    {"Levels", Seviyeler::None, "Mod", true, false},
    {"Picture", Seviyeler::None, "Mod", true, false},
    {"Trivia", Seviyeler::None, "Mod", true, false},
    {"Survival", Seviyeler::None, "Mod", true, false},
    {"Classic", Seviyeler::None, "Levels", true, false},
    {"Elsewhere", Seviyeler::None, "Elsewhere", false, false},
};

TEST(BackKey, FollowsTheNavigationOfEveryScene) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.scene) + " seviyeler=" + std::to_string(static_cast<int>(c.seviyeler)));
    TestRuntime t;
    shell_test::MiniSistem m;
    t->registerScene("Boot", [&m](engine::Runtime& rt) { m = shell_test::buildMiniSistem(rt); });
    for (const char* name :
         {"Apps", "Menu", "Mod", "Levels", "Classic", "Survival", "Picture", "Trivia", "Elsewhere"}) {
      t->registerScene(name, [&c](engine::Runtime& rt) {
        rt.create("Isaret");  // marks this load of the scene
        if (c.seviyeler == Seviyeler::None) return;
        engine::Object& parent = rt.create("Buttonlar");
        engine::Object& list = parent.createChild("Seviyeler");
        if (c.seviyeler == Seviyeler::Hidden) list.hide();
        if (c.seviyeler == Seviyeler::UnderHiddenParent) parent.hide();
      });
    }
    t->loadScene("Boot");
    t->loadScene(c.scene);
    t.frames(1);
    m.ayarlar->show();
    engine::ObjRef marker = t->findByName("Isaret");
    t.logLines();

    t->input().queueKey(engine::Key::Back);
    t.frames(1);
    EXPECT_FALSE(m.ayarlar->shownSelf()) << "the settings panel closes whatever follows";
    auto log = t.logLines();
    EXPECT_NE(std::find(log.begin(), log.end(), c.scene), log.end()) << "the scene's name is logged";
    EXPECT_EQ(t->activeScene(), c.next);
    EXPECT_EQ(!marker, c.loads);
    EXPECT_EQ(t->quitRequested(), c.quits);
  }
}

// Only the frame in which the key went down counts.
TEST(BackKey, ActsOncePerPress) {
  TestRuntime t;
  shell_test::MiniSistem m;
  t->registerScene("Boot", [&m](engine::Runtime& rt) { m = shell_test::buildMiniSistem(rt); });
  t->registerScene("Elsewhere", [](engine::Runtime&) {});
  t->loadScene("Boot");
  t->loadScene("Elsewhere");
  t.logLines();
  t->input().queueKey(engine::Key::Back);
  t.frames(3);
  EXPECT_EQ(t.logLines(), std::vector<std::string>{"Elsewhere"});
}

}  // namespace
