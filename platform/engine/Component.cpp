/*
 * Keeps a behaviour's enabled state, routines and message handlers, and passes the running of
 * routines and Start on to the Engine. enabled_ is what was asked for and enableCalled_ what was
 * delivered, so OnEnable and OnDisable alternate.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace engine {

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name(); }

Behaviour::~Behaviour() = default;

void Behaviour::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  // Before Awake or on a hidden object only the flag changes; Engine::Awaken reads it later.
  if (!gameObject() || !gameObject()->activeInHierarchy() || !awoken_) return;
  if (value && !enableCalled_) {
    // Set before the callback, so an OnEnable that disables its own behaviour still gets the
    // matching OnDisable.
    enableCalled_ = true;
    OnEnable();
    Engine::Get().QueueStart(this);
  } else if (!value && enableCalled_) {
    enableCalled_ = false;
    OnDisable();
  }
}

Coroutine Behaviour::StartCoroutine(Routine routine) {
  if (!gameObject() || !gameObject()->activeInHierarchy()) {
    Debug::LogError("Coroutine '" + name() + "' couldn't be started because the game object is inactive.");
    return {};
  }
  return Engine::Get().StartRoutine(this, std::move(routine));
}

void Behaviour::StopCoroutine(const Coroutine& routine) {
  if (auto s = routine.state().lock()) Engine::Get().StopRoutine(*s);
}

void Behaviour::StopAllCoroutines() { Engine::Get().StopRoutines(this); }

void Behaviour::RegisterMessage(std::string name, std::function<void()> fn) {
  if (!fn) return;
  // The wrapper drops the argument, so both kinds of handler share one list.
  messages_.push_back({std::move(name), [f = std::move(fn)](int) { f(); }});
}

void Behaviour::RegisterMessage(std::string name, std::function<void(int)> fn) {
  if (!fn) return;
  messages_.push_back({std::move(name), std::move(fn)});
}

bool Behaviour::HasMessage(std::string_view name) const {
  for (const auto& m : messages_)
    if (m.name == name) return true;
  return false;
}

}  // namespace engine
