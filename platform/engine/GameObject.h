#pragma once
// Scene objects: a name, a tag, an active flag, a transform in a parent/child tree, and components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {

class GameObject;

// Position, rotation about the view axis (degrees) and scale, relative to the parent.
class Transform {
 public:
  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) { localPosition_ = p; }
  float localRotation() const { return localRotation_; }
  void SetLocalRotation(float degrees) { localRotation_ = degrees; }
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) { localScale_ = s; }

  Vec3 position() const;
  void SetPosition(Vec3 world);
  float rotation() const;  // world rotation in degrees
  void SetRotation(float degrees);
  Vec3 lossyScale() const;
  void Translate(Vec3 delta) { SetPosition(position() + delta); }

  // Parent to world and back (points).
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;

  Transform* parent() const;
  // worldPositionStays keeps the world position, rotation and scale as they were.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  const std::vector<GameObject*>& children() const { return children_; }
  std::size_t childCount() const { return children_.size(); }
  Transform* GetChild(std::size_t i) const;
  // "a/b/c" relative path; finds inactive children too.
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetAsLastSibling();
  void SetAsFirstSibling();

  GameObject* gameObject() const { return owner_; }

 private:
  friend class GameObject;
  friend class Engine;
  // Where this object stands among its parent's children, found from where it stood last (only
  // earlier siblings leaving move it, and only toward the front), so a board's pieces leaving their
  // shared parent do not each search it.
  std::size_t IndexInParent() const;
  void LeaveParent();
  GameObject* owner_ = nullptr;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  mutable std::size_t siblingHint_ = 0;
  Vec3 localPosition_;
  float localRotation_ = 0;
  Vec3 localScale_{1, 1, 1};
};

class GameObject final : public Object {
 public:
  // Made through Create, owned by the engine until destroyed.
  static GameObject* Create(std::string name, Transform* parent = nullptr);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  int layer = 0;

  bool activeSelf() const { return activeSelf_; }
  // Kept up to date on every SetActive and SetParent: the frame loop asks it for every behaviour.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool value);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (GameObject* child : transform_.children())
      if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->transform_.parent_)
      if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Calls every handler of that name on this object's enabled behaviours, in component order
  // (nothing while the object is inactive). Says whether any ran.
  bool SendMessage(std::string_view name, int arg = 0);

  // Look-ups over the scene. Find and the tag search see active objects only, in creation order.
  static GameObject* Find(std::string_view nameOrPath);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  // Creation order; later objects sort after earlier ones.
  std::uint64_t creationSerial() const { return serial_; }
  bool persistent() const { return persistent_; }

 private:
  friend class Engine;
  friend class Transform;
  friend class Component;
  friend class Behaviour;
  friend void DontDestroyOnLoad(GameObject*);
  explicit GameObject(std::string name);
  void Attach(std::unique_ptr<Component> c);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (GameObject* child : transform_.children()) child->CollectInChildren(out, includeInactive);
  }
  // Activation of this subtree changed from wasActive to its current state.
  void PropagateActivation(bool wasActive);

  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool persistent_ = false;  // kept across scene loads
  std::uint64_t serial_ = 0;
  std::size_t slot_ = 0;  // index in the engine's object list
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

// Takes effect at the end of the frame (or after delay game seconds); until then the object exists.
void Destroy(Object* obj, float delay = 0.0f);
template <class T>
void Destroy(const Ref<T>& ref, float delay = 0.0f) {
  Destroy(ref.get(), delay);
}
void DestroyImmediate(Object* obj);
// Keeps the object and its children across scene loads; a kept child leaves its parent (which
// goes with its scene) and stays where it stood.
void DontDestroyOnLoad(GameObject* obj);

inline bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && gameObject() && gameObject()->activeInHierarchy();
}

template <class T>
T* Component::GetComponent() const {
  return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

}  // namespace engine
