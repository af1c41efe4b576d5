// Waiting routines: C++20 coroutines owned by a component. A routine can wait seconds of game
// time (`co_await waitSeconds(s)`), a nested routine (`co_await other()`), or a web request
// (`auto answer = co_await fetch(request)`). Routines are started with
// Component::startRoutine, run at once up to their first wait, and are resumed by the main
// loop. Stopping a component's routines, or removing its object, ends them: their frames are
// destroyed where they wait and they never resume.
#pragma once

#include <exception>
#include <memory>
#include <utility>
#include "engine/coroutine.h"

#include "engine/web.h"

namespace engine {

class Component;
class Runtime;
struct RunningRoutine;

class [[nodiscard]] Routine {
 public:
  struct promise_type {
    RunningRoutine* running = nullptr;    // the top-level routine this frame runs in
    co::coroutine_handle<> continuation;  // the routine that awaits this one, if nested

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    co::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      co::coroutine_handle<> await_suspend(co::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = co::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Routine() {
    if (h_) h_.destroy();
  }

  // Awaiting a routine runs it nested: the awaiting routine continues when it ends.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  co::coroutine_handle<> await_suspend(Handle parent) noexcept {
    h_.promise().running = parent.promise().running;
    h_.promise().continuation = parent;
    return h_;
  }
  void await_resume() noexcept {}

  Handle handle() const { return h_; }

 private:
  Handle h_;
};

// The state of one top-level routine, owned by the runtime.
struct RunningRoutine {
  enum class Wait { Ready, Seconds, Web, Done };

  Runtime* runtime = nullptr;
  Component* owner = nullptr;  // valid while the routine lives: removal ends it first
  std::weak_ptr<RunningRoutine> self;
  Routine root;
  co::coroutine_handle<> resumeAt;  // the innermost suspended frame
  Wait wait = Wait::Ready;
  double due = 0.0;
  WebResponse web;
  bool cancelled = false;
  uint64_t createdFrame = 0;
  uint64_t startSeq = 0;   // start order: routines due in one frame resume in this order
  uint64_t waitCount = 0;  // waits so far; tells a wake-up of this wait from older ones
};

struct WaitSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

struct WaitWeb {
  WebRequest request;
  RunningRoutine* running = nullptr;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  WebResponse await_resume();
};

inline WaitSeconds waitSeconds(double seconds) { return {seconds}; }
inline WaitWeb fetch(WebRequest request) { return {std::move(request)}; }

}  // namespace engine
