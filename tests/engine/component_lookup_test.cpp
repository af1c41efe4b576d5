// Finding an object's components by type: by the exact type, by a base class, by an interface
// that a component implements, the first of several, and none.
#include <gtest/gtest.h>

#include "engine/runtime.h"
#include "engine/ui.h"
#include "tests/support/test_runtime.h"

namespace {

// Defines small components and looks them up on one object by exact type, base class and
// interface. get() returns the first match in the order the components were added, so the order of
// the add calls decides the expected results. It stays on the object itself, while findInTree()
// also reaches its children.
struct Countdown : engine::Component {
  const char* typeName() const override { return "Countdown"; }
};
struct FastCountdown : Countdown {
  const char* typeName() const override { return "FastCountdown"; }
};
// Not a Component itself; Scoreboard joins the two, so a lookup by Scored has to cross from one
// base to the other.
struct Scored {
  virtual ~Scored() = default;
  virtual int score() const = 0;
};
struct Scoreboard : engine::Component, Scored {
  const char* typeName() const override { return "Scoreboard"; }
  int score() const override { return 7; }
};

TEST(ComponentLookup, FindsTheFirstComponentOfTheTypeItsBasesOrItsInterfaces) {
  testing_support::TestRuntime t;
  engine::Object& o = t->create("o");
  auto& image = o.add<engine::Image>("ui/background");
  auto& fast = o.add<FastCountdown>();
  auto& board = o.add<Scoreboard>();
  auto& first = o.add<engine::Text>("first", 10.0f);
  o.add<engine::Text>("second", 10.0f);

  EXPECT_EQ(o.get<engine::Image>(), &image);
  EXPECT_EQ(o.get<engine::Text>(), &first);
  EXPECT_EQ(o.get<Countdown>(), &fast);
  EXPECT_EQ(o.get<FastCountdown>(), &fast);
  // Every component matches this base, so the first one added is found.
  EXPECT_EQ(o.get<engine::Component>(), &image);
  ASSERT_NE(o.get<Scored>(), nullptr);
  EXPECT_EQ(o.get<Scored>(), static_cast<Scored*>(&board));
  EXPECT_EQ(o.get<Scored>()->score(), 7);
  EXPECT_EQ(o.get<engine::Button>(), nullptr);

  engine::Object& child = o.createChild("child");
  auto& button = child.add<engine::Button>();
  EXPECT_EQ(o.findInTree<engine::Button>(), &button);
  EXPECT_EQ(child.get<engine::Image>(), nullptr);
}

}  // namespace
