#pragma once
// Timed routines: C++20 coroutines started on a behaviour. A routine reads like a script:
//   co_await WaitForSeconds(0.2f); co_await WaitForFixedUpdate(); co_await SubRoutine();
// All waits count game seconds, so time scale 0 freezes them. A routine dies with its behaviour's
// object (destroyed or deactivated), and every local it holds is destroyed with it.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "platform/engine/Object.h"

namespace engine {

class Behaviour;
struct RoutineState;

enum class WaitKind { None, Seconds, RealtimeSeconds, NextFrame, EndOfFrame, FixedStep, Until, Routine };

// A suspended routine's reason; the scheduler resumes it when the reason is satisfied.
struct WaitRequest {
  WaitKind kind = WaitKind::None;
  double until = 0;                  // Seconds / RealtimeSeconds: the clock value to reach
  std::function<bool()> condition;   // Until; Seconds with a beat: what the beat looks for
  float beat = 0;                    // Seconds with a condition: the wait's rhythm
  std::weak_ptr<RoutineState> other; // Routine: another started routine to outlive
  long registeredFrame = 0;
  long registeredFixedStep = 0;
};

class Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;           // the top-level routine this frame belongs to
    std::coroutine_handle<> continuation;    // the routine that awaits this one, if nested
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Routine() { Reset(); }

  // co_await SubRoutine(): runs the nested routine to its end, then continues here.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume() const noexcept {}

  Handle Release() { return std::exchange(handle_, {}); }
  bool Valid() const { return static_cast<bool>(handle_); }

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// One started (top-level) routine; owned by the scheduler's list for its wait and by its behaviour.
struct RoutineState {
  ObjectId owner;                            // the behaviour that started it
  std::uint64_t serial = 0;                  // start order: routines waiting alike resume in it
  Routine::Handle root;                      // owns the whole chain of nested frames
  std::coroutine_handle<> current;           // innermost frame, the one to resume
  WaitRequest wait;
  bool running = false;
  bool done = false;
  bool stopped = false;
  ~RoutineState() {
    if (root) root.destroy();
  }
};

// What StartCoroutine returns: lets the caller stop the routine or wait for it.
class Coroutine {
 public:
  Coroutine() = default;
  explicit Coroutine(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
  bool IsRunning() const {
    auto s = state_.lock();
    return s && !s->done && !s->stopped;
  }
  const std::weak_ptr<RoutineState>& state() const { return state_; }

 private:
  std::weak_ptr<RoutineState> state_;
};

// The waits. Each is an awaitable that records its request on the routine's state.
struct WaitAwaiter {
  WaitRequest request;
  bool ready = false;  // the wait is already over: the routine goes on without suspending
  bool await_ready() const noexcept { return ready; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

WaitAwaiter WaitForSeconds(float seconds);          // game seconds (scaled)
WaitAwaiter WaitForSecondsRealtime(float seconds);  // unscaled seconds
WaitAwaiter NextFrame();                            // resumes in the next frame, after Update
WaitAwaiter WaitForEndOfFrame();                    // resumes after this frame is drawn
WaitAwaiter WaitForFixedUpdate();                   // resumes after the next physics step
WaitAwaiter WaitUntil(std::function<bool()> condition);
WaitAwaiter WaitWhile(std::function<bool()> condition);
WaitAwaiter WaitFor(const Coroutine& started);      // until another started routine ends
// Until `condition` holds, looked at now and then once every `beat` game seconds: the routine goes on
// on the first beat that finds it true (the scheduler looks; the routine is not resumed in between).
// For a wait whose rhythm the player sees, so a condition that turns true between beats is taken
// on the next one.
WaitAwaiter WaitUntilOnBeat(float beat, std::function<bool()> condition);

}  // namespace engine
