// Sound: the stored mute state applied at start and kept across a restart, the click played
// before the switch acts, effects played on top of each other, and the shared clip list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "keys/keys.h"
#include "scenes/scenes.h"
#include "shell/sesler.h"
#include "tests/shell/shell_fixture.h"

using shell::Sesler;
using shell_test::MiniSistem;
using testing_support::TestRuntime;
using Clips = std::vector<std::string>;

namespace {

struct SoundTest : ::testing::Test {
  std::shared_ptr<engine::MemoryPreferences> store = std::make_shared<engine::MemoryPreferences>();
  MiniSistem m;

  // A run of the game over the shared store: the persistent object built and started.
  std::unique_ptr<TestRuntime> startRun() {
    auto t = shell_test::runtimeOver(store);
    (*t)->registerScene("Boot", [this](engine::Runtime& rt) { m = shell_test::buildMiniSistem(rt); });
    (*t)->loadScene("Boot");
    return t;
  }
  // Child 0 is the main source AnaSes, child 1 the effect player SesCalar.
  bool muted(size_t child) { return m.sistem->child(child)->get<engine::AudioSource>()->muted; }
};

TEST_F(SoundTest, NewInstallationStartsWithSoundOnAndTheOnButtonShown) {
  auto t = startRun();
  EXPECT_TRUE(m.on->shownSelf());
  EXPECT_FALSE(m.off->shownSelf());
  EXPECT_FALSE(muted(0));
  EXPECT_FALSE(muted(1));
  EXPECT_EQ(Sesler::Seslerim, (Clips{"Sesler/1", "Sesler/2", "Sesler/3", "Sesler/4"}));
  EXPECT_EQ(Sesler::SesCalar.get(), m.sistem->child(1)->get<engine::AudioSource>());
  EXPECT_TRUE(t->logLines().empty());
}

TEST_F(SoundTest, MutingClicksFirstAndSurvivesARestart) {
  {
    auto t = startRun();
    m.ses->SesAcKapat(false);
    EXPECT_EQ(t->takeSounds(), Clips{"Sesler/1"}) << "the click is heard before the sound goes off";
    EXPECT_EQ(store->getInt(keys::SesDurum), 1);
    EXPECT_TRUE(muted(0));
    EXPECT_TRUE(muted(1));
    Sesler::SesOynat(shell::kSoundRight);
    EXPECT_TRUE(t->takeSounds().empty());
  }
  // The game starts again over the same stored preferences.
  auto t = startRun();
  EXPECT_FALSE(m.on->shownSelf());
  EXPECT_TRUE(m.off->shownSelf());
  EXPECT_TRUE(muted(0));
  EXPECT_TRUE(muted(1));
  Sesler::SesOynat(shell::kSoundClick);
  EXPECT_TRUE(t->takeSounds().empty()) << "effects played while muted are silent";

  m.ses->SesAcKapat(true);
  EXPECT_TRUE(t->takeSounds().empty()) << "the click comes before unmuting, so it is not heard";
  EXPECT_EQ(store->getInt(keys::SesDurum), 0);
  EXPECT_FALSE(muted(0));
  EXPECT_FALSE(muted(1));
  Sesler::SesOynat(shell::kSoundWrong);
  EXPECT_EQ(t->takeSounds(), Clips{"Sesler/4"});
}

// Two effects started in the same frame both play: the second does not stop or replace the first.
TEST_F(SoundTest, EffectsStartedInOneFrameOverlap) {
  auto t = startRun();
  m.ses->callLater(0.0, [] {
    Sesler::SesOynat(shell::kSoundRight);
    Sesler::SesOynat(shell::kSoundGameEnd);
  });
  t->frames(2);
  EXPECT_EQ(t->takeSounds(), (Clips{"Sesler/3", "Sesler/2"}));
}

// The list is shared by the whole process; every start must leave exactly the four effects, so
// that an index past them plays nothing after a restart too, and an effect played after the
// player is gone plays nothing.
TEST_F(SoundTest, OnlyTheFourEffectsPlayAfterEveryStart) {
  { auto first = startRun(); }
  auto t = startRun();
  EXPECT_EQ(Sesler::Seslerim.size(), 4u);
  for (int outside : {-1, 4, 7}) Sesler::SesOynat(outside);
  EXPECT_TRUE(t->takeSounds().empty());
  t.reset();
  EXPECT_EQ(Sesler::SesCalar.get(), nullptr);
  Sesler::SesOynat(shell::kSoundClick);  // no player left: nothing, and no crash
}

// The game's own switch on the settings panel: each face mutes or unmutes and swaps the faces.
TEST_F(SoundTest, TheSettingsPanelSwitchSwapsItsFaces) {
  auto t = shell_test::runtimeOver(store);
  scenes::registerAll(t->rt());
  (*t)->loadScene("Apps");
  t->frames(1);
  auto press = [&](const char* name) {
    engine::Object* o = (*t)->findByName(name);
    ASSERT_NE(o, nullptr) << name;
    (*t)->input().queuePress(o);
    t->frames(1);
  };
  press("BulVeAc:DonTLoad");
  t->takeSounds();
  engine::Object* on = (*t)->findByName("ONSesButton");
  engine::Object* off = (*t)->findByName("OFFSesButton");
  ASSERT_TRUE(on->shown());
  ASSERT_FALSE(off->shown());

  press("ONSesButton");
  EXPECT_EQ(t->takeSounds(), Clips{"Sesler/1"});
  EXPECT_EQ(store->getInt(keys::SesDurum), 1);
  EXPECT_FALSE(on->shown());
  EXPECT_TRUE(off->shown());

  press("OFFSesButton");
  EXPECT_EQ(store->getInt(keys::SesDurum), 0);
  EXPECT_TRUE(on->shown());
  EXPECT_FALSE(off->shown());

  // A tap on the switch acts once, though the face and the button over it are both buttons.
  t->takeSounds();
  const engine::Rect r = on->worldRect();
  (*t)->input().queueTap({r.x + r.w / 2, r.y + r.h / 2});
  t->frames(1);
  EXPECT_EQ(t->takeSounds(), Clips{"Sesler/1"});
  EXPECT_EQ(store->getInt(keys::SesDurum), 1);
  EXPECT_TRUE(off->shown());
  (*t)->input().queueTap({r.x + r.w / 2, r.y + r.h / 2});
  t->frames(1);
  EXPECT_EQ(t->takeSounds(), Clips{}) << "muted: the click before unmuting is silent";
  EXPECT_EQ(store->getInt(keys::SesDurum), 0);
  EXPECT_TRUE(on->shown());
}

}  // namespace
