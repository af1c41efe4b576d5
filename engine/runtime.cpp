// The runtime: scenes, objects, the frame, delayed calls and routines (see runtime.h).
#include "engine/runtime.h"

#include <algorithm>
#include <cassert>
#include <functional>

#include "engine/ui.h"

namespace engine {

namespace {

// Game time is a sum of frame lengths; a call due "at 0.3 s" must not miss the frame whose
// time is 0.3 up to rounding.
constexpr double kTimeEpsilon = 1e-9;

bool laterCall(const auto& a, const auto& b) { return a.due != b.due ? a.due > b.due : a.seq > b.seq; }

bool laterWakeUp(const auto& a, const auto& b) { return a.due != b.due ? a.due > b.due : a.startSeq > b.startSeq; }

template <class F>
void walk(Object& o, F&& f) {
  if (o.removed()) return;
  f(o);
  for (const auto& ch : o.children()) walk(*ch, f);
}

// Hands every completion on as it came, after noting whether the request got through: the
// runtime's reachability follows what the requests find.
class ReachabilityWeb : public WebClient {
 public:
  ReachabilityWeb(std::unique_ptr<WebClient> inner, bool& reached) : inner_(std::move(inner)), reached_(reached) {}
  void send(WebRequest request, Completion done) override {
    inner_->send(std::move(request), [&reached = reached_, done = std::move(done)](WebResponse r) {
      reached = r.reached();
      done(std::move(r));
    });
  }
  void deliverCompleted() override { inner_->deliverCompleted(); }
  bool waitIdle(double seconds) override { return inner_->waitIdle(seconds); }
  int inFlight() const override { return inner_->inFlight(); }

 private:
  std::unique_ptr<WebClient> inner_;
  bool& reached_;
};

}  // namespace

Runtime::Runtime(Services services) : s_(std::move(services)) {
  if (!s_.files) s_.files = std::make_unique<FileWriter>(FileWriter::Mode::Inline);
  if (!s_.log) s_.log = std::make_unique<Log>();
  if (!s_.random) s_.random = std::make_unique<Random>();
  if (!s_.prefs) s_.prefs = std::make_unique<MemoryPreferences>();
  if (!s_.settings) s_.settings = std::make_unique<Settings>();
  if (!s_.platform) s_.platform = makeQuietPlatform();
  if (!s_.apps) s_.apps = makeNoApps();
  assert(s_.assets && s_.web && s_.audio && "assets, web and audio must be provided");
  s_.web = std::make_unique<ReachabilityWeb>(std::move(s_.web), webReached_);
}

Runtime::~Runtime() {
  // Every write asked is on disk, and its completion has run, while everything it may touch
  // is still there.
  s_.files->flush();
  // Routine frames may hold references into components: end them before the objects go.
  wakeUps_.clear();
  routines_.clear();
  calls_.clear();
  roots_.clear();
}

// ---------------------------------------------------------------------------------------
// [SECTION] Scenes

void Runtime::registerScene(std::string name, SceneBuilder builder) { scenes_[std::move(name)] = std::move(builder); }

bool Runtime::hasScene(std::string_view name) const { return scenes_.find(name) != scenes_.end(); }

std::vector<std::string> Runtime::sceneNames() const {
  std::vector<std::string> out;
  for (const auto& [name, _] : scenes_) out.push_back(name);
  return out;
}

void Runtime::loadScene(std::string name) {
  if (!hasScene(name)) {
    log().write("Scene not found: " + name);
    return;
  }
  pendingScene_ = std::move(name);
  if (!inFrame_ && !loading_) applyPendingLoad();
}

void Runtime::applyPendingLoad() {
  // A load asked for while a scene is being built or started (a creation or start step)
  // waits until that scene's steps are all done: the objects whose steps are running must not
  // be destroyed under them.
  if (loading_) return;
  loading_ = true;
  s_.prefs->holdWrites();  // what the load stores is written once, when it is done
  while (!pendingScene_.empty()) {
    std::string name = std::exchange(pendingScene_, {});
    // The previous scene goes first, whole, so that the new scene's names are unique again.
    for (auto& root : roots_)
      if (!root->persistent()) remove(*root);
    flushRemovals();

    activeScene_ = name;
    building_ = true;
    scenes_.find(name)->second(*this);
    building_ = false;
    createAndStartPending();
    flushRemovals();
  }
  s_.prefs->releaseWrites();
  loading_ = false;
}

// ---------------------------------------------------------------------------------------
// [SECTION] Objects and components

Object& Runtime::create(std::string name) {
  auto o = std::make_shared<Object>(*this, std::move(name), nullptr);
  roots_.push_back(o);
  return *o;
}

void Runtime::remove(Object& object) {
  if (object.removed()) return;
  object.markRemoved();
  removalsPending_ = true;
  inactiveListed_ = true;
}

void Runtime::registerComponent(Component* c) {
  // Added to an object already removed: the end of the frame drops it from the lists.
  if (c->removed()) removalsPending_ = true;
  inactiveListed_ = true;  // not started yet
  components_.push_back(c);
  listHooks(*c);
  pendingCreate_.push_back(c);
}

void Runtime::listHooks(Component& c) {
  if (c.frameHook_ && !c.frameListed_) {
    c.frameListed_ = true;
    frameHooks_.push_back(&c);
  }
  if (c.fixedStepHook_ && !c.fixedStepListed_) {
    c.fixedStepListed_ = true;
    fixedStepHooks_.push_back(&c);
  }
}

// Creation steps of everything built, then start steps: within one scene load every creation
// step comes before any start step. Components that a creation step adds join the same round.
void Runtime::createAndStartPending() {
  std::vector<Component*> created;
  while (!pendingCreate_.empty()) {
    auto batch = std::exchange(pendingCreate_, {});
    for (Component* c : batch) {
      if (c->removed()) continue;
      c->onCreate();
      created.push_back(c);
    }
  }
  for (Component* c : created) {
    if (c->removed() || c->started_) continue;
    c->started_ = true;
    c->onStart();
  }
  settleHookLists();
}

void Runtime::settleHookLists() { inactiveListed_ = removalsPending_ || !pendingCreate_.empty(); }

std::vector<Object*> Runtime::findAllByTag(std::string_view tag) const {
  std::vector<Object*> out;
  for (const auto& root : roots_)
    walk(*root, [&](Object& o) {
      if (o.tag() == tag) out.push_back(&o);
    });
  return out;
}

Object* Runtime::findByTag(std::string_view tag) const {
  auto all = findAllByTag(tag);
  return all.empty() ? nullptr : all.front();
}

Object* Runtime::findByName(std::string_view name) const {
  Object* found = nullptr;
  for (const auto& root : roots_) {
    walk(*root, [&](Object& o) {
      if (!found && o.name() == name) found = &o;
    });
    if (found) break;
  }
  return found;
}

Object* Runtime::findShownByName(std::string_view name) const {
  Object* found = nullptr;
  for (const auto& root : roots_)
    walk(*root, [&](Object& o) {
      if (!found && o.name() == name && o.shown()) found = &o;
    });
  return found;
}

Component* Runtime::findComponent(std::string_view typeName, size_t index) const {
  Component* found = nullptr;
  size_t seen = 0;
  for (const auto& root : roots_) {
    walk(*root, [&](Object& o) {
      if (found) return;
      for (const auto& c : o.components())
        if (!found && typeName == c->typeName() && seen++ == index) found = c.get();
    });
    if (found) break;
  }
  return found;
}

// ---------------------------------------------------------------------------------------
// [SECTION] The frame

// One frame, in this order:
//  1. time moves on by the frame's length, at most kMaxFrameSeconds (none while the app is
//     paused: a phone gives a backgrounded app no frames), so that everything in the
//     frame sees its time; the completions of the file writer's finished writes run (a
//     headless run first waits for those asked before the frame);
//  2. components added since the last frame get their creation and start steps;
//  3. input: keys that went down, then button presses (handlers run here);
//  4. fixed steps of 0.02 s for the time that has built up: the same time as step 1 moved, so
//     fixed-step time keeps up with game time (a frame is never longer than the steps can
//     catch up);
//  5. per-frame hooks;
//  6. delayed calls that are due (added in this frame: next frame at the earliest);
//  7. waiting routines whose wait is over (started in this frame: next frame at the earliest);
//  8. web completions, which resume the routines that waited for them; then the sound effects
//     played while the sound device was still being made, once it is there;
//  9. a requested scene load, between frames;
// 10. removals last, so that nothing removed mid-frame is destroyed while code may hold it.
void Runtime::tick(double dt) {
  dt = paused_ ? 0.0 : std::clamp(dt, 0.0, kMaxFrameSeconds);
  inFrame_ = true;
  ++frame_;
  time_ += dt;
  if (waitForWrites_) s_.files->flush();
  else s_.files->deliver();
  createAndStartPending();
  stepInput();
  stepFixed(dt);
  stepFrameHooks(dt);
  stepDelayedCalls();
  stepRoutines();
  stepWebCompletions();
  s_.audio->deliver();
  stepSceneChange();
  flushRemovals();
  inFrame_ = false;
}

void Runtime::stepInput() {
  input_.down_ = std::exchange(input_.queuedKeys_, {});
  input_.typed_ = std::exchange(input_.queuedText_, {});

  auto presses = std::exchange(input_.queuedPresses_, {});
  for (auto& target : presses) {
    Object* o = target.get();
    if (!o || !o->shown()) continue;
    if (auto* b = o->get<Button>(); b && b->usable) b->press();
  }

  auto taps = std::exchange(input_.queuedTaps_, {});
  for (Vec2 p : taps) {
    // The topmost button is the last one drawn: roots by layer, each branch depth first.
    std::vector<Object*> order;
    for (const auto& r : roots_) order.push_back(r.get());
    std::stable_sort(order.begin(), order.end(), [](Object* a, Object* b) { return a->layer < b->layer; });
    Button* hit = nullptr;
    std::function<void(Object&)> visit = [&](Object& o) {
      if (o.removed() || !o.shownSelf()) return;
      if (auto* b = o.get<Button>(); b && b->usable && o.worldRect().contains(p)) hit = b;
      for (const auto& ch : o.children()) visit(*ch);
    };
    for (Object* r : order) visit(*r);
    if (hit) hit->press();
  }
}

void Runtime::stepFixed(double dt) {
  fixedAccumulator_ += dt;
  [[maybe_unused]] int steps = 0;
  while (fixedAccumulator_ + kTimeEpsilon >= kFixedStep) {
    fixedAccumulator_ -= kFixedStep;
    ++steps;
    assert(steps <= kMaxFixedStepsPerFrame && "tick() clamps a frame to what the steps catch up");
    runHooks(fixedStepHooks_, &Component::fixedStepHook_, &Component::fixedStepListed_, fixedStepHooksDropped_,
             [](Component& c) { c.onFixedStep(kFixedStep); });
  }
}

void Runtime::stepFrameHooks(double dt) {
  runHooks(frameHooks_, &Component::frameHook_, &Component::frameListed_, frameHooksDropped_,
           [dt](Component& c) { c.onFrame(dt); });
}

// Calls one hook of every started component in the list that has it switched on, in the order
// they were listed, and drops from the list the components that are removed or switched it
// off. Components listed by a hook join the list at its end and are first called next frame.
// Most frames neither remove anything nor add components, and then the loop touches nothing
// but the components it calls (see inactiveListed_).
template <class Call>
void Runtime::runHooks(std::vector<Component*>& list, bool Component::*hookOn, bool Component::*listed, bool& dropped,
                       Call call) {
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (inactiveListed_ && (c->removed() || !c->started_)) continue;
    if (dropped && !(c->*hookOn)) continue;  // switched off since it was listed
    call(*c);
  }
  if (dropped || removalsPending_) {
    dropped = false;
    std::erase_if(list, [hookOn, listed](Component* c) {
      if (!c->removed() && c->*hookOn) return false;
      c->*listed = false;
      return true;
    });
  }
}

void Runtime::setPaused(bool paused) {
  paused_ = paused;
  // A hook may load a scene (a mode that ends on pause). The load waits until every hook has
  // run, as it would inside a frame: loading at once would destroy components under the walk.
  const bool wasInFrame = std::exchange(inFrame_, true);
  const size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c->started_ && !c->removed()) c->onPause(paused);
  }
  inFrame_ = wasInFrame;
  if (!inFrame_ && !pendingScene_.empty()) applyPendingLoad();
}

// ---------------------------------------------------------------------------------------
// [SECTION] Delayed calls

void Runtime::scheduleCall(Component& owner, double seconds, std::function<void()> op) {
  calls_.push_back({time_ + seconds, callSeq_++, frame_, &owner, std::move(op)});
  std::push_heap(calls_.begin(), calls_.end(), laterCall<DelayedCall, DelayedCall>);
}

void Runtime::stepDelayedCalls() {
  std::vector<DelayedCall> deferred;
  while (!calls_.empty() && calls_.front().due <= time_ + kTimeEpsilon) {
    std::pop_heap(calls_.begin(), calls_.end(), laterCall<DelayedCall, DelayedCall>);
    DelayedCall call = std::move(calls_.back());
    calls_.pop_back();
    if (call.owner->removed()) continue;
    if (call.frameAdded == frame_) {
      deferred.push_back(std::move(call));
      continue;
    }
    call.op();
  }
  for (auto& call : deferred) {
    calls_.push_back(std::move(call));
    std::push_heap(calls_.begin(), calls_.end(), laterCall<DelayedCall, DelayedCall>);
  }
}

// ---------------------------------------------------------------------------------------
// [SECTION] Waiting routines

void Runtime::startRoutine(Component& owner, Routine routine) {
  if (owner.removed() || !routine.handle()) return;
  auto running = std::make_shared<RunningRoutine>();
  running->runtime = this;
  running->owner = &owner;
  running->self = running;
  running->createdFrame = frame_;
  running->startSeq = routineSeq_++;
  running->root = std::move(routine);
  running->root.handle().promise().running = running.get();
  running->resumeAt = running->root.handle();
  routines_.push_back(running);
  resumeRoutine(running.get());
  sweepRoutines();
}

void Runtime::stopRoutines(Component& owner) {
  for (auto& t : routines_)
    if (t->owner == &owner && !t->cancelled) {
      t->cancelled = true;
      routinesEnded_ = true;
    }
  sweepRoutines();
}

void Runtime::resumeRoutine(RunningRoutine* running) {
  if (running->cancelled || running->wait == RunningRoutine::Wait::Done) return;
  RunningRoutine* outer = std::exchange(runningRoutine_, running);
  running->wait = RunningRoutine::Wait::Ready;
  running->resumeAt.resume();
  runningRoutine_ = outer;
  if (running->wait == RunningRoutine::Wait::Done) routinesEnded_ = true;
}

void Runtime::scheduleWakeUp(RunningRoutine& running) {
  wakeUps_.push_back({running.due, running.startSeq, running.waitCount, running.self});
  std::push_heap(wakeUps_.begin(), wakeUps_.end(), laterWakeUp<WakeUp, WakeUp>);
}

// Ended routines are destroyed only when no routine is running, since a routine may stop its own
// component's routines from inside; and only when one has ended, so that a frame in which no
// routine ended does not look at every routine.
void Runtime::sweepRoutines() {
  if (runningRoutine_ || !routinesEnded_) return;
  routinesEnded_ = false;
  std::erase_if(routines_, [](const std::shared_ptr<RunningRoutine>& t) {
    return t->cancelled || t->wait == RunningRoutine::Wait::Done;
  });
  // Wake-ups of ended routines stay in the heap until they are due; a long wait that was stopped
  // must not keep them for ever.
  if (wakeUps_.size() > 2 * routines_.size() + 64) {
    std::erase_if(wakeUps_, [](const WakeUp& w) { return w.running.expired(); });
    std::make_heap(wakeUps_.begin(), wakeUps_.end(), laterWakeUp<WakeUp, WakeUp>);
  }
}

void Runtime::stepRoutines() {
  // The routines whose wait is over, in start order (the order they resume in).
  std::vector<std::shared_ptr<RunningRoutine>> due;
  while (!wakeUps_.empty() && wakeUps_.front().due <= time_ + kTimeEpsilon) {
    std::pop_heap(wakeUps_.begin(), wakeUps_.end(), laterWakeUp<WakeUp, WakeUp>);
    WakeUp w = std::move(wakeUps_.back());
    wakeUps_.pop_back();
    auto t = w.running.lock();
    if (t && !t->cancelled && t->wait == RunningRoutine::Wait::Seconds && t->waitCount == w.waitCount)
      due.push_back(std::move(t));
  }
  std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a->startSeq < b->startSeq; });
  for (auto& t : due) {
    if (t->cancelled || t->wait != RunningRoutine::Wait::Seconds) continue;  // stopped by one before
    if (t->createdFrame == frame_) {
      scheduleWakeUp(*t);  // started in this frame: the next frame at the earliest
      continue;
    }
    if (t->owner->removed()) {
      t->cancelled = true;
      routinesEnded_ = true;
      continue;
    }
    resumeRoutine(t.get());
  }
  due.clear();  // before the sweep, so that ended routines are freed by it
  sweepRoutines();
}

void Runtime::stepWebCompletions() {
  if (webWait_ > 0.0 && s_.web->inFlight() > 0) s_.web->waitIdle(webWait_);
  s_.web->deliverCompleted();
  sweepRoutines();
}

void Runtime::stepSceneChange() {
  if (!pendingScene_.empty()) applyPendingLoad();
}

// ---------------------------------------------------------------------------------------
// [SECTION] Removals

void Runtime::flushRemovals() {
  if (!removalsPending_) return;
  removalsPending_ = false;
  // Routines and delayed calls of removed objects end before the objects are destroyed.
  for (auto& t : routines_)
    if (t->owner->removed() && !t->cancelled) {
      t->cancelled = true;
      routinesEnded_ = true;
    }
  sweepRoutines();
  if (std::any_of(calls_.begin(), calls_.end(), [](auto& c) { return c.owner->removed(); })) {
    std::erase_if(calls_, [](auto& c) { return c.owner->removed(); });
    std::make_heap(calls_.begin(), calls_.end(), laterCall<DelayedCall, DelayedCall>);
  }
  std::erase_if(components_, [](Component* c) { return c->removed(); });
  std::erase_if(frameHooks_, [](Component* c) { return c->removed(); });
  std::erase_if(fixedStepHooks_, [](Component* c) { return c->removed(); });
  std::erase_if(pendingCreate_, [](Component* c) { return c->removed(); });

  settleHookLists();

  std::function<void(Object&)> prune = [&](Object& o) {
    std::erase_if(o.children_, [](const std::shared_ptr<Object>& ch) { return ch->removed(); });
    for (auto& ch : o.children_) prune(*ch);
  };
  std::erase_if(roots_, [](const std::shared_ptr<Object>& r) { return r->removed(); });
  for (auto& r : roots_) prune(*r);
}

// ---------------------------------------------------------------------------------------
// [SECTION] Platform

void Runtime::quit() {
  if (!quit_) log().write("Quit");
  quit_ = true;
}

}  // namespace engine
