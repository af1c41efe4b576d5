// The runtime's timing model and lifecycle: when delayed calls, routines, fixed steps and
// start steps run, and what a scene load or a removal ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime.h"
#include "engine/ui.h"
#include "tests/support/test_runtime.h"

using engine::Object;
using engine::Routine;
using testing_support::TestRuntime;

namespace {

// Records what happens to it, in order, into a shared journal.
class Probe : public engine::Component {
 public:
  explicit Probe(std::vector<std::string>* journal, std::string name = "probe")
      : journal_(journal), name_(std::move(name)) {
    enableHook(Hook::Frame);
    enableHook(Hook::FixedStep);
  }
  const char* typeName() const override { return "Probe"; }

  void onCreate() override { journal_->push_back("create " + name_); }
  void onStart() override { journal_->push_back("start " + name_); }
  void onFixedStep(double) override { ++fixedSteps; }
  void onFrame(double) override { ++frames; }
  void onPause(bool paused) override { journal_->push_back((paused ? "paused " : "resumed ") + name_); }

  Routine waitThenNote(double seconds, std::string note) {
    co_await engine::waitSeconds(seconds);
    journal_->push_back(note);
  }
  Routine nested() {
    journal_->push_back("outer begins");
    co_await waitThenNote(0.5, "inner done");
    journal_->push_back("outer ends");
  }
  Routine ask(std::string url) {
    auto answer = co_await engine::fetch(engine::WebRequest::get(std::move(url)));
    journal_->push_back("answer '" + answer.body + "' connected=" + (answer.connected ? "1" : "0"));
  }

  int fixedSteps = 0;
  int frames = 0;

 private:
  std::vector<std::string>* journal_;
  std::string name_;
};

struct RuntimeTest : ::testing::Test {
  TestRuntime t;
  std::vector<std::string> journal;

  Probe& probeIn(const std::string& scene) {
    Probe* p = nullptr;
    t->registerScene(scene, [&, scene](engine::Runtime& rt) { p = &rt.create("holder").add<Probe>(&journal, scene); });
    t->loadScene(scene);
    return *p;
  }
  bool noted(const std::string& line) const { return std::find(journal.begin(), journal.end(), line) != journal.end(); }
};

TEST_F(RuntimeTest, DelayedCallRunsInTheFirstFrameAtOrAfterItsTime) {
  Probe& p = probeIn("A");
  int ranAtFrame = -1;
  p.callLater(0.3, [&] { ranAtFrame = static_cast<int>(t->frameCount()); });
  t.frames(17);  // 17/60 s is just short of 0.3 s
  EXPECT_EQ(ranAtFrame, -1);
  t.frames(1);  // 18/60 s is 0.3 s
  EXPECT_EQ(ranAtFrame, 18);
}

TEST_F(RuntimeTest, StoppingRoutinesLeavesDelayedCallsAlive) {
  Probe& p = probeIn("A");
  p.startRoutine(p.waitThenNote(0.2, "routine"));
  p.callLater(0.2, [&] { journal.push_back("delayed"); });
  p.stopAllRoutines();
  t.advance(1.0);
  EXPECT_TRUE(noted("delayed"));
  EXPECT_FALSE(noted("routine"));
}

TEST_F(RuntimeTest, SceneLoadEndsTheOldScenesRoutinesAndDelayedCalls) {
  Probe& p = probeIn("A");
  p.startRoutine(p.waitThenNote(0.5, "old routine"));
  p.callLater(0.5, [&] { journal.push_back("old delayed"); });
  t->registerScene("B", [](engine::Runtime& rt) { rt.create("other"); });
  t.frames(1);
  t->loadScene("B");
  t.advance(2.0);
  EXPECT_FALSE(noted("old routine"));
  EXPECT_FALSE(noted("old delayed"));
  EXPECT_EQ(t->findByName("holder"), nullptr);
  EXPECT_NE(t->findByName("other"), nullptr);
}

TEST_F(RuntimeTest, EveryCreationStepRunsBeforeAnyStartStep) {
  t->registerScene("Three", [&](engine::Runtime& rt) {
    rt.create("a").add<Probe>(&journal, "a");
    rt.create("b").add<Probe>(&journal, "b");
    rt.create("c").createChild("c1").add<Probe>(&journal, "c1");
  });
  t->loadScene("Three");
  EXPECT_EQ(journal, (std::vector<std::string>{"create a", "create b", "create c1", "start a", "start b", "start c1"}));
}

// A component whose start step asks for another scene.
class Redirect : public engine::Component {
 public:
  Redirect(std::vector<std::string>* journal, std::string to) : journal_(journal), to_(std::move(to)) {}
  const char* typeName() const override { return "Redirect"; }
  void onStart() override {
    journal_->push_back("start redirect");
    runtime().loadScene(to_);
    journal_->push_back("redirect asked");
  }

 private:
  std::vector<std::string>* journal_;
  std::string to_;
};

TEST_F(RuntimeTest, ALoadAskedForInAStartStepWaitsUntilTheSceneHasStarted) {
  t->registerScene("A", [&](engine::Runtime& rt) {
    rt.create("first").add<Redirect>(&journal, "B");
    rt.create("second").add<Probe>(&journal, "second");
  });
  t->registerScene("B", [&](engine::Runtime& rt) { rt.create("b").add<Probe>(&journal, "b"); });
  t->loadScene("A");
  EXPECT_EQ(journal, (std::vector<std::string>{"create second", "start redirect", "redirect asked", "start second",
                                               "create b", "start b"}));
  EXPECT_EQ(t->activeScene(), "B");
  EXPECT_EQ(t->findByName("first"), nullptr);
  EXPECT_EQ(t->findByName("second"), nullptr);
  t.frames(1);
  EXPECT_NE(t->findByName("b"), nullptr);
}

TEST_F(RuntimeTest, PersistentObjectsSurviveLoadsAndOthersGo) {
  t->registerScene("A", [&](engine::Runtime& rt) {
    rt.create("keeper").keepAcrossLoads();
    rt.create("scenery");
  });
  t->registerScene("B", [](engine::Runtime&) {});
  t->loadScene("A");
  t->loadScene("B");
  EXPECT_NE(t->findByName("keeper"), nullptr);
  EXPECT_EQ(t->findByName("scenery"), nullptr);
  EXPECT_EQ(t->activeScene(), "B");
}

TEST_F(RuntimeTest, RoutinesWaitSecondsAndNestedRoutines) {
  Probe& p = probeIn("A");
  p.startRoutine(p.nested());
  EXPECT_TRUE(noted("outer begins"));  // runs at once up to its first wait
  t.advance(0.45);
  EXPECT_FALSE(noted("inner done"));
  t.advance(0.1);
  EXPECT_TRUE(noted("inner done"));
  EXPECT_TRUE(noted("outer ends"));
}

TEST_F(RuntimeTest, WebRequestsResumeTheirRoutineOnTheMainLoop) {
  Probe& p = probeIn("A");
  t.fakeWeb()->answer("http://game/list", "User12;", 500);
  p.startRoutine(p.ask("http://game/list"));
  p.startRoutine(p.ask("http://127.0.0.1:9/closed"));
  EXPECT_TRUE(journal.size() == 2);  // create + start only: nothing completes off the loop
  t.frames(1);
  EXPECT_TRUE(noted("answer 'User12;' connected=1"));  // body used whatever the status
  EXPECT_TRUE(noted("answer '' connected=0"));
}

TEST_F(RuntimeTest, RemovingTheObjectEndsItsRoutinesCallsAndPendingRequests) {
  Probe& p = probeIn("A");
  t.fakeWeb()->answer("http://game/list", "x;");
  p.startRoutine(p.ask("http://game/list"));
  p.startRoutine(p.waitThenNote(0.1, "late"));
  p.callLater(0.1, [&] { journal.push_back("late call"); });
  t->remove(p.object());
  t.advance(1.0);
  EXPECT_EQ(journal.size(), 2u);
  EXPECT_EQ(t->findByName("holder"), nullptr);
}

TEST_F(RuntimeTest, FixedStepsFollowGameTime) {
  Probe& p = probeIn("A");
  t.advance(1.0);
  EXPECT_EQ(p.frames, 60);
  EXPECT_EQ(p.fixedSteps, 50);
}

// A hitch counts as a quarter of a second, for game time and fixed steps alike: after any run
// of long and short frames the fixed steps account for all of game time but less than a step.
TEST_F(RuntimeTest, ALongFrameCountsAsAQuarterSecondForGameTimeAndFixedStepsAlike) {
  struct Case {
    const char* what;
    std::vector<double> frames;
    double time;  // game time after them
  };
  const Case cases[] = {
      {"one hitch of five seconds", {5.0}, 0.25},
      {"a hitch, then ordinary frames", {3.0, 0.02, 0.02}, 0.29},
      {"hitches in a row, with odd remainders", {0.3, 1.0, 0.011, 7.0, 0.249}, 1.01},
      {"a backwards clock counts as no time", {-1.0, 0.1}, 0.1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestRuntime run;
    Probe* p = nullptr;
    run->registerScene("A", [&](engine::Runtime& rt) { p = &rt.create("holder").add<Probe>(&journal); });
    run->loadScene("A");
    for (double dt : c.frames) run->tick(dt);
    EXPECT_NEAR(run->time(), c.time, 1e-9);
    const double fixedTime = p->fixedSteps * engine::Runtime::kFixedStep;
    EXPECT_LE(fixedTime, run->time() + 1e-9);
    EXPECT_GT(fixedTime + engine::Runtime::kFixedStep, run->time() + 1e-9);
  }
}

// Notes in the journal when it is destroyed.
class Doomed : public engine::Component {
 public:
  explicit Doomed(std::vector<std::string>* journal) : journal_(journal) {}
  ~Doomed() override { journal_->push_back("removal"); }
  const char* typeName() const override { return "Doomed"; }

 private:
  std::vector<std::string>* journal_;
};

// Writes each step of a frame that reaches it into the journal, in the order they come.
class Stepper : public engine::Component {
 public:
  explicit Stepper(std::vector<std::string>* journal) : journal_(journal) {
    enableHook(Hook::Frame);
    enableHook(Hook::FixedStep);
  }
  const char* typeName() const override { return "Stepper"; }

  void onCreate() override { journal_->push_back("creation"); }
  void onStart() override { journal_->push_back("start"); }
  void onFixedStep(double) override { journal_->push_back("fixed step"); }
  void onFrame(double) override {
    journal_->push_back("frame hook");
    if (Object* o = removeInFrame.get()) runtime().remove(*o);
    if (!loadInFrame.empty()) runtime().loadScene(loadInFrame);
  }
  Routine wait(double seconds) {
    co_await engine::waitSeconds(seconds);
    journal_->push_back("routine");
  }
  Routine ask(std::string url) {
    co_await engine::fetch(engine::WebRequest::get(std::move(url)));
    journal_->push_back("web completion");
  }

  engine::ObjRef removeInFrame;
  std::string loadInFrame;

 private:
  std::vector<std::string>* journal_;
};

TEST_F(RuntimeTest, OneFrameRunsItsStepsInOrder) {
  constexpr double kFrame = engine::Runtime::kFixedStep;  // one fixed step a frame
  Stepper* stepper = nullptr;
  engine::ObjRef doomed;
  t->registerScene("Steps", [&](engine::Runtime& rt) {
    Object& o = rt.create("stepper");
    stepper = &o.add<Stepper>(&journal);
    o.add<engine::Button>([this] { journal.push_back("input"); });
    doomed = &rt.create("doomed");
    doomed->add<Doomed>(&journal);
  });
  t->registerScene("Next", [&](engine::Runtime& rt) {
    journal.push_back("scene change");
    rt.create("next").add<Stepper>(&journal);
  });
  t->loadScene("Steps");
  t.fakeWeb()->answer("http://game.test/a", "ok");
  t->tick(kFrame);
  journal.clear();

  // Everything is set up between frames for the next one.
  auto everyStep = [&] {
    t->input().queuePress(&stepper->object());
    stepper->callLater(kFrame, [this] { journal.push_back("delayed call"); });
    stepper->startRoutine(stepper->wait(kFrame));
    stepper->startRoutine(stepper->ask("http://game.test/a"));
  };
  everyStep();
  stepper->removeInFrame = doomed;
  t->tick(kFrame);
  EXPECT_EQ(journal, (std::vector<std::string>{"input", "fixed step", "frame hook", "delayed call", "routine",
                                               "web completion", "removal"}));

  // A scene change comes after the web completions; the old scene (the stepper too) goes before
  // the new one is built, and the new one is created and started in the same frame.
  t->loadScene("Steps");
  journal.clear();
  everyStep();
  stepper->loadInFrame = "Next";
  t->tick(kFrame);
  EXPECT_EQ(journal, (std::vector<std::string>{"input", "fixed step", "frame hook", "delayed call", "routine",
                                               "web completion", "removal", "scene change", "creation", "start"}));
}

TEST_F(RuntimeTest, PauseAndResumeReachEveryStartedComponent) {
  Probe& p = probeIn("A");
  t->create("late").add<Probe>(&journal, "late");  // not started before the next frame
  journal.clear();
  t->setPaused(true);
  EXPECT_TRUE(t->paused());
  EXPECT_EQ(journal, std::vector<std::string>{"paused A"});
  t.frames(1);
  journal.clear();
  t->setPaused(false);
  EXPECT_FALSE(t->paused());
  EXPECT_EQ(journal, (std::vector<std::string>{"resumed A", "resumed late"}));
  t->remove(p.object());
  t->setPaused(true);  // a removed component hears nothing, even before the end of the frame
  EXPECT_EQ(journal.back(), "paused late");
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "paused A"), 0);
}

// Leaves for scene "B" when the app is paused, as a mode that ends on pause does.
class LeaveOnPause : public engine::Component {
 public:
  const char* typeName() const override { return "LeaveOnPause"; }
  void onPause(bool paused) override {
    if (paused) runtime().loadScene("B");
  }
};

TEST_F(RuntimeTest, APauseHookThatLoadsASceneLoadsItOnceEveryHookHasRun) {
  t->registerScene("A", [&](engine::Runtime& rt) {
    rt.create("leaver").add<LeaveOnPause>();
    rt.create("first").add<Probe>(&journal, "A1");
    rt.create("second").add<Probe>(&journal, "A2");
  });
  t->registerScene("B", [&](engine::Runtime& rt) {
    for (int i = 0; i < 3; ++i) rt.create("b").add<Probe>(&journal, "B" + std::to_string(i));
  });
  t->loadScene("A");
  journal.clear();
  t->setPaused(true);
  EXPECT_EQ(t->activeScene(), "B");
  // Scene A's components heard the pause; B's, built after it, did not.
  EXPECT_EQ(journal, (std::vector<std::string>{"paused A1", "paused A2", "create B0", "create B1", "create B2",
                                               "start B0", "start B1", "start B2"}));
}

TEST_F(RuntimeTest, KeysGoDownForOneFrameOnly) {
  probeIn("A");
  t->input().queueKey(engine::Key::Back);
  EXPECT_FALSE(t->input().wentDown(engine::Key::Back));
  t.frames(1);
  EXPECT_TRUE(t->input().wentDown(engine::Key::Back));
  t.frames(1);
  EXPECT_FALSE(t->input().wentDown(engine::Key::Back));
}

TEST_F(RuntimeTest, TypedTextIsSeenInTheNextFrameOnly) {
  probeIn("A");
  t->input().queueText("a");
  t->input().queueText("ğ");
  EXPECT_EQ(t->input().typed(), "");
  t.frames(1);
  EXPECT_EQ(t->input().typed(), "ağ");
  t.frames(1);
  EXPECT_EQ(t->input().typed(), "");
}

TEST_F(RuntimeTest, TapsPressTheTopmostShownUsableButton) {
  std::vector<std::string> pressed;
  t->registerScene("Buttons", [&](engine::Runtime& rt) {
    auto add = [&](const std::string& name, int layer) -> Object& {
      Object& o = rt.create(name);
      o.rect = {100, 100, 200, 100};
      o.layer = layer;
      o.add<engine::Button>([&pressed, name] { pressed.push_back(name); });
      return o;
    };
    add("low", 0);
    add("high", 5);
    add("hidden", 9).hide();
    add("unusable", 7).get<engine::Button>()->usable = false;
  });
  t->loadScene("Buttons");
  t->input().queueTap({150, 150});
  t->input().queueTap({10, 10});  // nothing there
  t.frames(1);
  EXPECT_EQ(pressed, std::vector<std::string>{"high"});
}

TEST_F(RuntimeTest, ComponentsAddedDuringAFrameStartNextFrame) {
  Probe& p = probeIn("A");
  Probe* late = nullptr;
  p.callLater(0.0, [&] { late = &t->create("late").add<Probe>(&journal, "late"); });
  t.frames(1);  // the call runs in this frame's delayed-call step
  ASSERT_NE(late, nullptr);
  EXPECT_FALSE(noted("create late"));
  EXPECT_EQ(late->frames, 0);
  t.frames(1);  // created and started before the next frame's hooks
  EXPECT_TRUE(noted("create late"));
  EXPECT_TRUE(noted("start late"));
  EXPECT_EQ(late->frames, 1);
}

TEST_F(RuntimeTest, ADelayedCallAddedInsideAFrameWaitsForTheNextFrame) {
  Probe& p = probeIn("A");
  std::vector<uint64_t> ranAt;
  p.callLater(0.0, [&] { p.callLater(0.0, [&] { ranAt.push_back(t->frameCount()); }); });
  t.frames(3);
  EXPECT_EQ(ranAt, std::vector<uint64_t>{2});
}

// Routines due in the same frame resume in the order they were started, whichever of their
// waits was asked for first.
TEST_F(RuntimeTest, RoutinesDueInOneFrameResumeInStartOrder) {
  Probe& p = probeIn("A");
  auto twoWaits = [](std::vector<std::string>* journal) -> Routine {
    co_await engine::waitSeconds(0.2);
    co_await engine::waitSeconds(0.8);
    journal->push_back("first started");
  };
  p.startRoutine(twoWaits(&journal));                     // due at 1.0, its last wait asked at 0.2
  p.startRoutine(p.waitThenNote(1.0, "second started"));  // due at 1.0, asked at 0
  t.advance(1.01);
  const std::vector<std::string> expected = {"create A", "start A", "first started", "second started"};
  EXPECT_EQ(journal, expected);
}

// A routine that stops a later one due in the same frame keeps it from resuming, and a
// routine started within the frame waits for the next frame even when its wait is zero.
TEST_F(RuntimeTest, ARoutineStoppedOrStartedInsideTheFrameOfItsWakeUpDoesNotResumeThen) {
  Probe& p = probeIn("A");
  Probe& other = t->create("other").add<Probe>(&journal, "other");
  t.frames(1);
  std::vector<uint64_t> lateRanAt;
  auto stopper = [](Probe& victim, Probe& self, std::vector<uint64_t>* ranAt) -> Routine {
    co_await engine::waitSeconds(0.1);
    victim.stopAllRoutines();
    self.startRoutine([](engine::Runtime& rt, std::vector<uint64_t>* at) -> Routine {
      co_await engine::waitSeconds(0.0);
      at->push_back(rt.frameCount());
    }(self.runtime(), ranAt));
  };
  p.startRoutine(stopper(other, p, &lateRanAt));
  other.startRoutine(other.waitThenNote(0.1, "stopped routine ran"));
  t.advance(0.1);  // six frames: both are due in the sixth
  const uint64_t wakeUpFrame = t->frameCount();
  t.frames(2);
  EXPECT_FALSE(noted("stopped routine ran"));
  EXPECT_EQ(lateRanAt, std::vector<uint64_t>{wakeUpFrame + 1});
}

// Many routines stopped during long waits leave nothing that keeps running: a routine
// started after them still wakes up on time.
TEST_F(RuntimeTest, StoppingLongWaitsOverAndOverLeavesLaterRoutinesOnTime) {
  Probe& p = probeIn("A");
  for (int i = 0; i < 500; ++i) {
    p.startRoutine(p.waitThenNote(1e6, "never"));
    p.stopAllRoutines();
  }
  p.startRoutine(p.waitThenNote(0.5, "on time"));
  t.advance(0.49);
  EXPECT_FALSE(noted("on time"));
  t.advance(0.02);
  EXPECT_TRUE(noted("on time"));
  EXPECT_FALSE(noted("never"));
}

// Frame hooks of a component reach it every frame until its object is removed, also after
// components without hooks of their own have been passed over; a component added to an
// object already removed counts as removed and is never called.
TEST_F(RuntimeTest, FrameHooksReachEveryLiveComponentAndNoRemovedOne) {
  Probe& p = probeIn("A");
  auto& quiet = t->create("quiet");
  quiet.add<engine::Text>("x", 10.0f);  // no frame hook of its own
  Probe& after = t->create("after").add<Probe>(&journal, "after");
  t.frames(3);
  EXPECT_EQ(after.frames, 3);
  EXPECT_EQ(p.frames, 3);

  t->remove(after.object());
  Probe& onRemoved = after.object().add<Probe>(&journal, "on removed");
  EXPECT_TRUE(onRemoved.removed());
  Probe& child = after.object().createChild("child").add<Probe>(&journal, "child");
  EXPECT_TRUE(child.removed());
  const int pFrames = p.frames;
  t.frames(2);
  EXPECT_EQ(p.frames, pFrames + 2);
  EXPECT_FALSE(noted("create on removed"));
  EXPECT_FALSE(noted("create child"));
}

TEST(Reachability, FollowsWhatTheRequestsFindAndThePlatformsWord) {
  testing_support::TestRuntime t;
  t.fakeWeb()->answer("http://up/", "hello");
  t.fakeWeb()->answer("http://up/big", std::string(64, 'x'));
  t.fakeWeb()->answer("http://up/missing", "", 404);
  struct Step {
    const char* what;
    const char* url;  // null: no request, only the platform's word
    bool online;
    bool reachable;
  } steps[] = {
      {"a new run, before any request", nullptr, true, true},
      {"a request that gets through", "http://up/", true, true},
      {"a request that cannot get through", "http://down/", true, false},
      {"the platform's network alone does not bring the server back", nullptr, true, false},
      {"an error status is still the server answering", "http://up/missing", true, true},
      {"nothing listening again", "http://down/", true, false},
      {"an answer refused for its length got through", "http://up/big", true, true},
      {"without the platform's network nothing is reachable", nullptr, false, false},
      {"even after a request got through", "http://up/", false, false},
      {"the network back, the server was found last", nullptr, true, true},
  };
  for (const Step& s : steps) {
    t->setReachable(s.online);
    if (s.url) {
      engine::WebRequest r = engine::WebRequest::get(s.url);
      r.maxBodyBytes = 16;
      bool done = false;
      t->web().send(r, [&done](engine::WebResponse) { done = true; });
      t.frames(1);
      ASSERT_TRUE(done) << s.what;
    }
    EXPECT_EQ(t->online(), s.online) << s.what;
    EXPECT_EQ(t->reachable(), s.reachable) << s.what;
  }
}

}  // namespace
