// Waiting routines: how a suspended frame tells the runtime what it waits for (see routine.h).
#include "engine/routine.h"

#include <cassert>

#include "engine/runtime.h"

namespace engine {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  auto& p = h.promise();
  if (p.continuation) return p.continuation;
  if (p.task) p.task->wait = RoutineTask::Wait::Done;
  return std::noop_coroutine();
}

void WaitSeconds::await_suspend(Routine::Handle h) {
  RoutineTask* task = h.promise().task;
  assert(task && "a routine must be started with Component::startRoutine");
  task->resumeAt = h;
  task->wait = RoutineTask::Wait::Seconds;
  task->due = task->runtime->time() + seconds;
  ++task->waitCount;
  task->runtime->scheduleWakeUp(*task);
}

void WaitWeb::await_suspend(Routine::Handle h) {
  task = h.promise().task;
  assert(task && "a routine must be started with Component::startRoutine");
  task->resumeAt = h;
  task->wait = RoutineTask::Wait::Web;
  task->web = {};
  Runtime* rt = task->runtime;
  // The completion finds the task again through the runtime's list: a task that has ended
  // (stopped, or its object removed) is no longer there and the answer is dropped.
  std::weak_ptr<RoutineTask> weak = task->self;
  rt->web().send(std::move(request), [rt, weak](WebResponse response) {
    auto t = weak.lock();
    if (!t || t->cancelled || t->wait != RoutineTask::Wait::Web) return;
    if (t->owner->removed()) return;
    t->web = std::move(response);
    t->wait = RoutineTask::Wait::Ready;
    rt->resumeTask(t.get());
  });
}

WebResponse WaitWeb::await_resume() { return std::move(task->web); }

}  // namespace engine
