// The frame and fixed-step hooks: which components a frame calls and in what order when hooks
// remove objects, add components or switch hooks on and off, and references to components,
// which share their object's ownership.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/runtime.h"
#include "engine/ui.h"
#include "tests/support/test_runtime.h"

using engine::Object;
using testing_support::TestRuntime;

namespace {

using Journal = std::vector<std::string>;

// Notes each frame and fixed-step hook that reaches it, then runs what the test gave it.
class Hooked : public engine::Component {
 public:
  Hooked(Journal* journal, std::string name) : journal_(journal), name_(std::move(name)) {
    enableHook(Hook::Frame);
    enableHook(Hook::FixedStep);
  }
  const char* typeName() const override { return "Hooked"; }

  std::function<void()> inFrame;
  std::function<void()> inFixedStep;

 protected:
  void onFrame(double) override {
    journal_->push_back("frame " + name_);
    if (inFrame) std::exchange(inFrame, {})();
  }
  void onFixedStep(double) override {
    journal_->push_back("fixed " + name_);
    if (inFixedStep) std::exchange(inFixedStep, {})();
  }

 private:
  Journal* journal_;
  std::string name_;
};

// Only a frame hook; the fixed steps pass it over.
class FrameOnly : public engine::Component {
 public:
  FrameOnly(Journal* journal, std::string name) : journal_(journal), name_(std::move(name)) { enableHook(Hook::Frame); }
  const char* typeName() const override { return "FrameOnly"; }

 protected:
  void onFrame(double) override { journal_->push_back("frame " + name_); }

 private:
  Journal* journal_;
  std::string name_;
};

struct FrameHooksTest : ::testing::Test {
  static constexpr double kStep = engine::Runtime::kFixedStep;  // frames of one fixed step each
  TestRuntime t;
  Journal journal;

  FrameHooksTest() {
    t->registerScene("Hooks", [](engine::Runtime&) {});
    t->loadScene("Hooks");
  }
  Hooked& hooked(const std::string& name) { return t->create(name).add<Hooked>(&journal, name); }
  // One frame's journal.
  Journal frame() {
    journal.clear();
    t->tick(kStep);
    return journal;
  }
};

// A hook that removes objects: a later component is not called in that frame any more, an
// earlier one was already called; neither is called again. Fixed steps the same.
TEST_F(FrameHooksTest, ARemovalInsideTheHooksStopsEveryLaterCallAtOnce) {
  Hooked& a = hooked("a");
  Hooked& b = hooked("b");
  Hooked& c = hooked("c");
  hooked("d");
  frame();

  b.inFrame = [&] {
    t->remove(a.object());
    t->remove(c.object());
  };
  EXPECT_EQ(frame(), (Journal{"fixed a", "fixed b", "fixed c", "fixed d", "frame a", "frame b", "frame d"}));
  EXPECT_EQ(frame(), (Journal{"fixed b", "fixed d", "frame b", "frame d"}));

  Hooked& e = hooked("e");
  frame();
  Object& last = e.object();
  t->find<Hooked>()->inFixedStep = [&] { t->remove(last); };  // b's fixed step removes e
  EXPECT_EQ(frame(), (Journal{"fixed b", "fixed d", "frame b", "frame d"}));
}

// Removed between frames (a driver command, a pause hook): not called in the next frame, the
// others are, in creation order.
TEST_F(FrameHooksTest, ARemovalBetweenFramesIsNotCalledInTheNext) {
  hooked("a");
  Hooked& b = hooked("b");
  hooked("c");
  frame();
  t->remove(b.object());
  EXPECT_EQ(frame(), (Journal{"fixed a", "fixed c", "frame a", "frame c"}));
  EXPECT_EQ(frame(), (Journal{"fixed a", "fixed c", "frame a", "frame c"}));
}

// Components added by a hook are called from the next frame on, after every older one, and in
// the order they were added; components without hooks of their own leave the lists without
// changing that order.
TEST_F(FrameHooksTest, ComponentsAddedByAHookJoinTheEndOfTheOrderNextFrame) {
  Hooked& a = hooked("a");
  t->create("quiet").add<engine::Text>("x", 10.0f);
  t->create("frame only").add<FrameOnly>(&journal, "f");
  hooked("b");
  EXPECT_EQ(frame(), (Journal{"fixed a", "fixed b", "frame a", "frame f", "frame b"}));

  a.inFrame = [&] {
    hooked("late 1");
    t->create("quiet too").add<engine::Image>("ui/background");
    hooked("late 2");
  };
  EXPECT_EQ(frame(), (Journal{"fixed a", "fixed b", "frame a", "frame f", "frame b"}));
  EXPECT_EQ(frame(), (Journal{"fixed a", "fixed b", "fixed late 1", "fixed late 2", "frame a", "frame f", "frame b",
                              "frame late 1", "frame late 2"}));

  // Added by a fixed step or a button: not called by the frame hooks of the same frame either.
  Object& button = t->create("button");
  button.add<engine::Button>([&] { hooked("by button"); });
  frame();
  t->input().queuePress(&button);
  a.inFixedStep = [&] { hooked("by fixed step"); };
  EXPECT_EQ(frame(), (Journal{"fixed a", "fixed b", "fixed late 1", "fixed late 2", "frame a", "frame f", "frame b",
                              "frame late 1", "frame late 2"}));
  EXPECT_EQ(frame(), (Journal{"fixed a", "fixed b", "fixed late 1", "fixed late 2", "fixed by button",
                              "fixed by fixed step", "frame a", "frame f", "frame b", "frame late 1", "frame late 2",
                              "frame by button", "frame by fixed step"}));
  t->remove(*t->findByName("by fixed step"));
  t->remove(*t->findByName("by button"));

  // Added by a hook and removed by a later one in the same frame: never called.
  a.inFrame = [&] { hooked("short-lived"); };
  Object& lateTwo = *t->findByName("late 2");
  lateTwo.get<Hooked>()->inFrame = [&] { t->remove(*t->findByName("short-lived")); };
  frame();
  EXPECT_EQ(frame(), (Journal{"fixed a", "fixed b", "fixed late 1", "fixed late 2", "frame a", "frame f", "frame b",
                              "frame late 1", "frame late 2"}));
}

// A hook that calls the base first, as an override of any other hook may: the base does
// nothing, and switches nothing off. Which hooks it has on is the test's to say.
class CallsBase : public engine::Component {
 public:
  CallsBase(Journal* journal, std::string name) : journal_(journal), name_(std::move(name)) {}
  const char* typeName() const override { return "CallsBase"; }
  using engine::Component::disableHook;
  using engine::Component::enableHook;
  using engine::Component::Hook;

  std::function<void()> inFrame;

 protected:
  void onFrame(double dt) override {
    engine::Component::onFrame(dt);
    journal_->push_back("frame " + name_);
    if (inFrame) std::exchange(inFrame, {})();
  }
  void onFixedStep(double dt) override {
    engine::Component::onFixedStep(dt);
    journal_->push_back("fixed " + name_);
  }

 private:
  Journal* journal_;
  std::string name_;
};

// An override that calls the base runs every frame, for as long as its hook is on; one whose
// hook was never switched on is never called.
TEST_F(FrameHooksTest, AnOverrideThatCallsTheBaseKeepsRunning) {
  auto& both = t->create("both").add<CallsBase>(&journal, "both");
  both.enableHook(CallsBase::Hook::Frame);
  both.enableHook(CallsBase::Hook::FixedStep);
  t->create("off").add<CallsBase>(&journal, "off");
  for (int i = 0; i < 30; ++i) ASSERT_EQ(frame(), (Journal{"fixed both", "frame both"})) << "frame " << i;
}

// Switching a hook on or off, from outside the frame and from inside a hook: on from inside a
// frame, it runs from the next one; off, it is not called again from that moment, even later in
// the same walk; on again, it runs once a frame, not twice.
TEST_F(FrameHooksTest, HooksRunWhileSwitchedOnFromTheNextCall) {
  using Hook = CallsBase::Hook;
  auto& a = t->create("a").add<CallsBase>(&journal, "a");
  auto& b = t->create("b").add<CallsBase>(&journal, "b");
  a.enableHook(Hook::Frame);
  EXPECT_EQ(frame(), (Journal{"frame a"}));

  a.inFrame = [&] { b.enableHook(Hook::Frame); };  // b was never listed: joins at the end
  EXPECT_EQ(frame(), (Journal{"frame a"}));
  EXPECT_EQ(frame(), (Journal{"frame a", "frame b"}));

  a.inFrame = [&] { b.disableHook(Hook::Frame); };  // b comes later in this very walk
  EXPECT_EQ(frame(), (Journal{"frame a"}));
  EXPECT_EQ(frame(), (Journal{"frame a"}));

  b.enableHook(Hook::Frame);
  b.disableHook(Hook::Frame);
  b.enableHook(Hook::Frame);  // off and on before a walk dropped it: listed once
  EXPECT_EQ(frame(), (Journal{"frame a", "frame b"}));

  b.inFrame = [&] {
    b.disableHook(Hook::Frame);
    b.enableHook(Hook::Frame);  // off and on inside its own hook
  };
  EXPECT_EQ(frame(), (Journal{"frame a", "frame b"}));
  EXPECT_EQ(frame(), (Journal{"frame a", "frame b"}));

  b.enableHook(Hook::FixedStep);  // the fixed steps keep a list of their own
  a.disableHook(Hook::Frame);
  EXPECT_EQ(frame(), (Journal{"fixed b", "frame b"}));
}

// A reference to a component reads it while it lives, through any of its bases, and reads null
// from its removal on, also once the runtime that owned it is gone.
TEST(ComponentRefs, ReadTheComponentUntilItsRemovalAndNullAfter) {
  engine::Ref<engine::Text> kept;
  {
    TestRuntime t;
    Object& o = t->create("o");
    o.add<engine::Image>("ui/background");
    engine::Text& text = o.add<engine::Text>("x", 10.0f);
    kept = &text;
    engine::Ref<engine::Component> asBase = &text;
    EXPECT_EQ(kept.get(), &text);
    EXPECT_EQ(asBase.get(), static_cast<engine::Component*>(&text));
    EXPECT_EQ(engine::Ref<engine::Text>(nullptr).get(), nullptr);

    t->remove(o);
    EXPECT_EQ(kept.get(), nullptr);
    EXPECT_EQ(asBase.get(), nullptr);
  }
  EXPECT_EQ(kept.get(), nullptr);
}

// Components of every size and alignment come out aligned and intact, scene load after scene
// load.
struct alignas(64) Aligned : engine::Component {
  const char* typeName() const override { return "Aligned"; }
  char data[64] = {};
};
struct Large : engine::Component {
  const char* typeName() const override { return "Large"; }
  char data[4096] = {};
};

TEST(ComponentRoom, ComponentsOfEverySizeAreAlignedAndIntact) {
  TestRuntime t;
  t->registerScene("Many", [](engine::Runtime& rt) {
    for (int i = 0; i < 300; ++i) {
      Object& o = rt.create("o" + std::to_string(i));
      o.add<engine::Text>("x", 10.0f);
      o.add<engine::Image>("ui/background");
      o.add<Aligned>();
      o.add<Large>().data[4095] = 1;
    }
  });
  for (int i = 0; i < 3; ++i) t->loadScene("Many");
  for (const auto& root : t->roots()) {
    auto* aligned = root->get<Aligned>();
    ASSERT_NE(aligned, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 64, 0u);
    EXPECT_EQ(root->get<Large>()->data[4095], 1);
  }
}

}  // namespace
