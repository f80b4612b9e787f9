/*
 * Passes control between nested coroutine frames and records what a suspended routine waits for.
 * Frames in one chain share a RoutineState, whose `current` names the innermost frame, the one to
 * resume. The wait functions only build a request; it reaches that state when the awaiter
 * suspends.
 */
#include "platform/engine/Routine.h"

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace engine {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  promise_type& p = h.promise();
  // After an exception `stopped` is already set, so the awaiting parent is not resumed as if the
  // child had succeeded.
  if (p.continuation && p.state && !p.state->stopped) {
    p.state->current = p.continuation;
    return p.continuation;
  }
  if (p.state) p.state->done = true;
  return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
  // A failing routine ends; the rest of the game goes on.
  try {
    throw;
  } catch (const std::exception& e) {
    Debug::LogError(std::string("Routine failed: ") + e.what());
  } catch (...) {
    Debug::LogError("Routine failed with an unknown exception");
  }
  if (state) state->stopped = true;
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
  promise_type& child = handle_.promise();
  child.state = parent.promise().state;
  child.continuation = parent;
  // A wait inside the child must resume the child, not the parent that is suspended on it.
  if (child.state) child.state->current = handle_;
  return handle_;
}

void WaitAwaiter::await_suspend(Routine::Handle h) {
  RoutineState* s = h.promise().state;
  if (!s) return;
  s->wait = std::move(request);
  // Stamped at suspension, not when the awaiter was created.
  s->wait.registeredFrame = Time::frameCount();
  s->wait.registeredFixedStep = Time::fixedStepCount();
}

WaitAwaiter WaitForSeconds(float seconds) {
  WaitRequest r;
  r.kind = WaitKind::Seconds;
  // The deadline is fixed by this call, not by the co_await: at time 10, a wait of 0.5 ends at
  // 10.5.
  r.until = Time::time() + seconds;
  return {std::move(r)};
}

WaitAwaiter WaitForSecondsRealtime(float seconds) {
  WaitRequest r;
  r.kind = WaitKind::RealtimeSeconds;
  r.until = Time::unscaledTime() + seconds;
  return {std::move(r)};
}

WaitAwaiter NextFrame() { return {WaitRequest{WaitKind::NextFrame}}; }
WaitAwaiter WaitForEndOfFrame() { return {WaitRequest{WaitKind::EndOfFrame}}; }
WaitAwaiter WaitForFixedUpdate() { return {WaitRequest{WaitKind::FixedStep}}; }

WaitAwaiter WaitUntil(std::function<bool()> condition) {
  WaitRequest r;
  r.kind = WaitKind::Until;
  r.condition = std::move(condition);
  return {std::move(r)};
}

WaitAwaiter WaitWhile(std::function<bool()> condition) {
  return WaitUntil([c = std::move(condition)] { return !c(); });
}

WaitAwaiter WaitUntilOnBeat(float beat, std::function<bool()> condition) {
  WaitAwaiter w = WaitForSeconds(beat);
  // An empty condition counts as true, so the routine goes on without suspending. The test must
  // come before the move below, which empties `condition`.
  w.ready = !condition || condition();
  w.request.condition = std::move(condition);
  w.request.beat = beat;
  return w;
}

WaitAwaiter WaitFor(const Coroutine& started) {
  WaitRequest r;
  r.kind = WaitKind::Routine;
  // A weak reference, so waiting does not keep the other routine's state alive.
  r.other = started.state();
  return {std::move(r)};
}

}  // namespace engine
