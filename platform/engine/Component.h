#pragma once
// Components live on a GameObject; behaviours get the lifecycle callbacks from the frame loop.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
 public:
  GameObject* gameObject() const { return gameObject_; }
  Transform& transform() const;
  const std::string& name() const;
  // Convenience for the many "does my object have X" look-ups.
  template <class T>
  T* GetComponent() const;
  // A number a library above gives its own kinds of component, so that walks run every frame tell
  // them apart without a dynamic_cast (which compares type names on every miss). 0: untagged.
  std::uint8_t typeTag() const { return typeTag_; }

 protected:
  void SetTypeTag(std::uint8_t tag) { typeTag_ = tag; }

 private:
  friend class GameObject;
  GameObject* gameObject_ = nullptr;
  std::uint8_t typeTag_ = 0;
};

class Behaviour : public Component {
 public:
  ~Behaviour() override;

  // Lifecycle, in the order the frame loop calls them.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The frame loop stops calling an every-frame callback that a behaviour does not override (these
  // defaults mark themselves unused), so an override must not call the base version.
  virtual void FixedUpdate() { unusedCallbacks_ |= kFixedUpdate; }
  virtual void Update() { unusedCallbacks_ |= kUpdate; }
  virtual void LateUpdate() { unusedCallbacks_ |= kLateUpdate; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  // Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;

  // Runs the routine at once up to its first wait, then from the frame loop.
  Coroutine StartCoroutine(Routine routine);
  void StopCoroutine(const Coroutine& routine);
  void StopAllCoroutines();

  // Named handlers that GameObject::SendMessage (and animation events) call. A handler that takes
  // an int receives the message's argument; one that takes none ignores it.
  void RegisterMessage(std::string name, std::function<void()> fn);
  void RegisterMessage(std::string name, std::function<void(int)> fn);
  bool HasMessage(std::string_view name) const;

 private:
  friend class Engine;
  friend class GameObject;
  struct MessageHandler {
    std::string name;
    std::function<void(int)> fn;
  };
  std::vector<MessageHandler> messages_;
  // The routines this behaviour started (ended ones are dropped as the list grows), so stopping
  // them never looks at anyone else's.
  std::vector<std::shared_ptr<RoutineState>> routines_;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable delivered and OnDisable not yet
  enum : unsigned char { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4 };
  unsigned char unusedCallbacks_ = 0;
};

}  // namespace engine
