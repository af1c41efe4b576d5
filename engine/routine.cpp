// Waiting routines: how a suspended frame tells the runtime what it waits for (see routine.h).
#include "engine/routine.h"

#include <cassert>

#include "engine/runtime.h"

namespace engine {

co::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    co::coroutine_handle<promise_type> h) noexcept {
  auto& p = h.promise();
  if (p.continuation) return p.continuation;
  if (p.running) p.running->wait = RunningRoutine::Wait::Done;
  return co::noop_coroutine();
}

void WaitSeconds::await_suspend(Routine::Handle h) {
  RunningRoutine* running = h.promise().running;
  assert(running && "a routine must be started with Component::startRoutine");
  running->resumeAt = h;
  running->wait = RunningRoutine::Wait::Seconds;
  running->due = running->runtime->time() + seconds;
  ++running->waitCount;
  running->runtime->scheduleWakeUp(*running);
}

void WaitWeb::await_suspend(Routine::Handle h) {
  running = h.promise().running;
  assert(running && "a routine must be started with Component::startRoutine");
  running->resumeAt = h;
  running->wait = RunningRoutine::Wait::Web;
  running->web = {};
  Runtime* rt = running->runtime;
  // The completion finds the routine again through the runtime's list: a routine that has ended
  // (stopped, or its object removed) is no longer there and the answer is dropped.
  std::weak_ptr<RunningRoutine> weak = running->self;
  rt->web().send(std::move(request), [rt, weak](WebResponse response) {
    auto t = weak.lock();
    if (!t || t->cancelled || t->wait != RunningRoutine::Wait::Web) return;
    if (t->owner->removed()) return;
    t->web = std::move(response);
    t->wait = RunningRoutine::Wait::Ready;
    rt->resumeRoutine(t.get());
  });
}

WebResponse WaitWeb::await_resume() { return std::move(running->web); }

}  // namespace engine
