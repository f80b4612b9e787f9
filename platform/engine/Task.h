#pragma once
// Results that arrive later, possibly on another thread (service calls, background work). A
// continuation always runs on the main thread, in a later frame, through MainThread::Post; never
// inline, so code after ContinueWithOnMainThread runs first whatever the timing.
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"

namespace engine {

// The result type of a task without a value.
struct Unit {
  constexpr bool operator==(const Unit&) const = default;
};

template <class T>
class TaskCompletionSource;

template <class T>
class Task {
 public:
  using Value = std::conditional_t<std::is_void_v<T>, Unit, T>;
  using Continuation = std::function<void(const Task<T>&)>;

  // An empty handle: never completes; valid() says false.
  Task() = default;

  bool valid() const { return static_cast<bool>(state_); }
  // Finished in any way: with a result, a fault or a cancellation.
  bool IsCompleted() const { return Status() != Pending; }
  bool IsCompletedSuccessfully() const { return Status() == Succeeded; }
  bool IsFaulted() const { return Status() == Faulted; }
  bool IsCanceled() const { return Status() == Canceled; }
  // The fault's message; empty unless faulted.
  std::string Error() const {
    if (!state_) return {};
    std::lock_guard lock(state_->mutex);
    return state_->error;
  }
  // The result once completed successfully. Read earlier, or on a fault, it is a default value
  // and an error is logged: failures here are not exceptions.
  const Value& Result() const {
    if (IsCompletedSuccessfully()) return *state_->value;  // immutable once completed
    Debug::LogError(IsCompleted() ? "Task result read from a task that did not succeed."
                                  : "Task result read before the task completed.");
    static const Value none{};
    return none;
  }

  // Runs `fn` on the main thread once the task has completed (posted at once if it already has).
  void ContinueWithOnMainThread(Continuation fn) const {
    if (!state_) {
      Debug::LogError("ContinueWithOnMainThread on an empty task.");
      return;
    }
    std::unique_lock lock(state_->mutex);
    if (state_->status == Pending) {
      state_->continuations.push_back(std::move(fn));
      return;
    }
    lock.unlock();
    Post(state_, std::move(fn));
  }

  static Task FromResult(Value v) {
    Task t(std::make_shared<State>());
    t.Complete(Succeeded, std::move(v), {});
    return t;
  }
  static Task FromError(std::string message) {
    Task t(std::make_shared<State>());
    t.Complete(Faulted, std::nullopt, std::move(message));
    return t;
  }
  static Task Completed() requires std::is_void_v<T> { return FromResult(Unit{}); }

 private:
  friend class TaskCompletionSource<T>;
  enum StatusCode { Pending, Succeeded, Faulted, Canceled };
  struct State {
    std::mutex mutex;
    StatusCode status = Pending;
    std::optional<Value> value;
    std::string error;
    std::vector<Continuation> continuations;
  };

  explicit Task(std::shared_ptr<State> s) : state_(std::move(s)) {}

  StatusCode Status() const {
    if (!state_) return Pending;
    std::lock_guard lock(state_->mutex);
    return state_->status;
  }

  // First completion wins; later ones return false and change nothing.
  bool Complete(StatusCode status, std::optional<Value> v, std::string error) const {
    std::vector<Continuation> waiting;
    {
      std::lock_guard lock(state_->mutex);
      if (state_->status != Pending) return false;
      state_->value = std::move(v);
      state_->error = std::move(error);
      state_->status = status;
      waiting.swap(state_->continuations);
    }
    for (auto& fn : waiting) Post(state_, std::move(fn));
    return true;
  }

  static void Post(std::shared_ptr<State> s, Continuation fn) {
    MainThread::Post([s = std::move(s), fn = std::move(fn)] { fn(Task(s)); });
  }

  std::shared_ptr<State> state_;
};

// The producer's side of a task; copies share the task. Thread-safe; the first SetResult, SetError or SetCanceled wins
// (the others return false).
template <class T>
class TaskCompletionSource {
 public:
  using Value = typename Task<T>::Value;

  TaskCompletionSource() : task_(std::make_shared<typename Task<T>::State>()) {}

  Task<T> task() const { return task_; }
  bool SetResult(Value v) const requires(!std::is_void_v<T>) {
    return task_.Complete(Task<T>::Succeeded, std::move(v), {});
  }
  bool SetResult() const requires std::is_void_v<T> { return task_.Complete(Task<T>::Succeeded, Unit{}, {}); }
  bool SetError(std::string message) const {
    return task_.Complete(Task<T>::Faulted, std::nullopt, std::move(message));
  }
  bool SetCanceled() const { return task_.Complete(Task<T>::Canceled, std::nullopt, {}); }

 private:
  Task<T> task_;
};

namespace detail {
// Queues work for the background thread (started on first use, joined at exit).
void RunOnWorker(std::function<void()> job);
}  // namespace detail

// Runs `fn` on the background thread; its return value completes the task, an exception faults it
// with the exception's message.
template <class T>
Task<T> RunInBackground(std::function<T()> fn) {
  TaskCompletionSource<T> source;
  Task<T> task = source.task();
  detail::RunOnWorker([source = std::move(source), fn = std::move(fn)]() mutable {
    try {
      if constexpr (std::is_void_v<T>) {
        fn();
        source.SetResult();
      } else {
        source.SetResult(fn());
      }
    } catch (const std::exception& e) {
      source.SetError(e.what());
    } catch (...) {
      source.SetError("Background work failed with an unknown exception.");
    }
  });
  return task;
}

// Lets a lambda's return type pick T: RunInBackground([] { return 42; }).
template <class F>
  requires(!std::is_same_v<std::decay_t<F>, std::function<std::invoke_result_t<F>()>>)
auto RunInBackground(F&& fn) {
  using R = std::invoke_result_t<F>;
  return RunInBackground<R>(std::function<R()>(std::forward<F>(fn)));
}

// Waits for queued background work to finish (tests, orderly shutdown).
void WaitForBackgroundWork();

}  // namespace engine
