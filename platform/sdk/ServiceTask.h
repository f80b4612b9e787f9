#pragma once
// The result of an account-service call: completed with a value, cancelled, or faulted with a list
// of errors that each carry a service error code (the account screen maps codes to messages).
// Continuations run on the main thread (ContinueWithOnMainThread, posted, never inline) or, for the
// few calls that ask for it, on a background thread (ContinueWith).
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/MainThread.h"
#include "platform/engine/Task.h"

namespace sdk {

struct ServiceError {
  int code = 0;
  std::string message;
  bool operator==(const ServiceError&) const = default;
};

template <class T>
class ServiceTaskSource;

template <class T>
class ServiceTask {
 public:
  using Value = std::conditional_t<std::is_void_v<T>, engine::Unit, T>;
  using Continuation = std::function<void(const ServiceTask&)>;

  ServiceTask() = default;  // empty: never completes

  bool valid() const { return static_cast<bool>(state_); }
  bool IsCompleted() const { return Status() != Pending; }
  bool IsCompletedSuccessfully() const { return Status() == Succeeded; }
  bool IsFaulted() const { return Status() == Faulted; }
  bool IsCanceled() const { return Status() == Canceled; }

  // The errors of a fault, in order; empty otherwise.
  std::vector<ServiceError> Errors() const {
    if (!state_) return {};
    std::lock_guard lock(state_->mutex);
    return state_->errors;
  }
  // The messages of every error, one per line.
  std::string ErrorText() const {
    std::string out;
    for (const ServiceError& e : Errors()) out += (out.empty() ? "" : "\n") + e.message;
    return out;
  }
  // The value once completed successfully; a default value otherwise.
  const Value& Result() const {
    if (IsCompletedSuccessfully()) return *state_->value;  // immutable once completed
    static const Value none{};
    return none;
  }

  void ContinueWithOnMainThread(Continuation fn) const {
    Then([](std::function<void()> job) { engine::MainThread::Post(std::move(job)); }, std::move(fn));
  }
  // Runs `fn` on the background thread once the task has completed.
  void ContinueWith(Continuation fn) const {
    Then([](std::function<void()> job) { engine::detail::RunOnWorker(std::move(job)); }, std::move(fn));
  }

  static ServiceTask FromResult(Value v) {
    ServiceTaskSource<T> s;
    if constexpr (std::is_void_v<T>)
      s.SetResult();
    else
      s.SetResult(std::move(v));
    return s.task();
  }
  static ServiceTask FromError(int code, std::string message) {
    ServiceTaskSource<T> s;
    s.SetError(code, std::move(message));
    return s.task();
  }

 private:
  friend class ServiceTaskSource<T>;
  enum StatusCode { Pending, Succeeded, Faulted, Canceled };
  using Runner = void (*)(std::function<void()>);
  struct State {
    std::mutex mutex;
    StatusCode status = Pending;
    std::optional<Value> value;
    std::vector<ServiceError> errors;
    std::vector<std::pair<Runner, Continuation>> continuations;
  };

  explicit ServiceTask(std::shared_ptr<State> s) : state_(std::move(s)) {}

  StatusCode Status() const {
    if (!state_) return Pending;
    std::lock_guard lock(state_->mutex);
    return state_->status;
  }

  void Then(Runner run, Continuation fn) const {
    if (!state_) return;
    std::unique_lock lock(state_->mutex);
    if (state_->status == Pending) {
      state_->continuations.emplace_back(run, std::move(fn));
      return;
    }
    lock.unlock();
    Dispatch(state_, run, std::move(fn));
  }

  bool Complete(StatusCode status, std::optional<Value> v, std::vector<ServiceError> errors) const {
    std::vector<std::pair<Runner, Continuation>> waiting;
    {
      std::lock_guard lock(state_->mutex);
      if (state_->status != Pending) return false;
      state_->status = status;
      state_->value = std::move(v);
      state_->errors = std::move(errors);
      waiting.swap(state_->continuations);
    }
    for (auto& [run, fn] : waiting) Dispatch(state_, run, std::move(fn));
    return true;
  }

  static void Dispatch(std::shared_ptr<State> s, Runner run, Continuation fn) {
    run([s = std::move(s), fn = std::move(fn)] { fn(ServiceTask(s)); });
  }

  std::shared_ptr<State> state_;
};

// The producer's side; copies share the task; the first completion wins.
template <class T>
class ServiceTaskSource {
 public:
  using Value = typename ServiceTask<T>::Value;
  ServiceTaskSource() : task_(std::make_shared<typename ServiceTask<T>::State>()) {}

  ServiceTask<T> task() const { return task_; }
  bool SetResult(Value v) const requires(!std::is_void_v<T>) {
    return task_.Complete(ServiceTask<T>::Succeeded, std::move(v), {});
  }
  bool SetResult() const requires std::is_void_v<T> {
    return task_.Complete(ServiceTask<T>::Succeeded, engine::Unit{}, {});
  }
  bool SetError(int code, std::string message) const { return SetErrors({{code, std::move(message)}}); }
  bool SetErrors(std::vector<ServiceError> errors) const {
    return task_.Complete(ServiceTask<T>::Faulted, std::nullopt, std::move(errors));
  }
  bool SetCanceled() const { return task_.Complete(ServiceTask<T>::Canceled, std::nullopt, {}); }

 private:
  ServiceTask<T> task_;
};

}  // namespace sdk
