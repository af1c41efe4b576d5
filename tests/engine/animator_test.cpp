// The animator: a named state plays for its own length of game time, starts again from its
// beginning when played again, shows its object only while it plays, and an unknown state
// changes nothing.
#include <gtest/gtest.h>

#include "engine/animator.h"
#include "engine/runtime.h"
#include "tests/support/test_runtime.h"

namespace {

struct AnimatorTest : ::testing::Test {
  testing_support::TestRuntime t;
  engine::Object& banner = t->create("Banner");
  engine::Animator& animator = t->create("Animat").add<engine::Animator>();

  AnimatorTest() {
    banner.hide();
    animator.addState("Flash", 0.5);
    animator.showWhilePlaying = &banner;
    t.frames(1);
  }
};

TEST_F(AnimatorTest, AStatePlaysForItsLengthAndShowsItsObjectMeanwhile) {
  animator.play("Flash");
  EXPECT_EQ(animator.playing(), "Flash");
  EXPECT_TRUE(banner.shownSelf());
  t.advance(0.45);
  EXPECT_EQ(animator.playing(), "Flash");
  EXPECT_TRUE(banner.shownSelf());
  t.advance(0.1);
  EXPECT_EQ(animator.playing(), "");
  EXPECT_FALSE(banner.shownSelf());
  EXPECT_EQ(animator.playCount(), 1);
}

TEST_F(AnimatorTest, PlayingAgainStartsTheStateFromItsBeginning) {
  animator.play("Flash");
  t.advance(0.4);
  animator.play("Flash");
  t.advance(0.4);
  EXPECT_EQ(animator.playing(), "Flash") << "0.8 s after the first start, 0.4 s after the second";
  t.advance(0.15);
  EXPECT_EQ(animator.playing(), "");
  EXPECT_EQ(animator.playCount(), 2);
}

TEST_F(AnimatorTest, AnUnknownStateLogsALineAndChangesNothing) {
  t.logLines();
  animator.play("Nope");
  EXPECT_EQ(animator.playing(), "");
  EXPECT_FALSE(banner.shownSelf());
  EXPECT_EQ(animator.playCount(), 0);
  EXPECT_EQ(t.logLines().size(), 1u);
}

}  // namespace
