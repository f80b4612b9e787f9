/*
 * Keeps the tree of scene objects, converts between local and world coordinates, and spreads
 * activation down the tree. Transforms store values relative to their parent, so world values are
 * worked out by walking up the parents on each call. The active state is cached instead, and
 * PropagateActivation refreshes it after SetActive or SetParent. Callbacks may change or destroy
 * objects, so the code that runs them works on collected references and checks each one again.
 */
#include "platform/engine/GameObject.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"

namespace engine {
namespace {
Vec3 Rotate(Vec3 v, float degrees) {
  if (degrees == 0.0f) return v;
  float r = degrees * Mathf::PI / 180.0f;
  float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
Vec3 Mul(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
Vec3 Div(Vec3 a, Vec3 b) {
  // An axis scaled to zero cannot be undone; it gives 0 instead of an infinity or NaN that would
  // spread into stored positions.
  auto d = [](float x, float y) { return y == 0.0f ? 0.0f : x / y; };
  return {d(a.x, b.x), d(a.y, b.y), d(a.z, b.z)};
}
}  // namespace

// ---- Transform ----

Transform* Transform::parent() const { return parent_ ? &parent_->transform_ : nullptr; }

// Scales, rotates and moves the point, then hands it to the parent, up to the root. For a root at
// (10, 0) turned 90 degrees and scaled by 2, local (3, 0) becomes (6, 0), then (0, 6), then (10,
// 6).
Vec3 Transform::TransformPoint(Vec3 local) const {
  Vec3 p = Rotate(Mul(local, localScale_), localRotation_) + localPosition_;
  return parent_ ? parent_->transform_.TransformPoint(p) : p;
}

// Undoes TransformPoint in the opposite order, outermost parent first. For the same root, (10, 6)
// goes back through (0, 6) and (6, 0) to (3, 0).
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  Vec3 p = parent_ ? parent_->transform_.InverseTransformPoint(world) : world;
  return Div(Rotate(p - localPosition_, -localRotation_), localScale_);
}

Vec3 Transform::position() const {
  return parent_ ? parent_->transform_.TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vec3 world) {
  localPosition_ = parent_ ? parent_->transform_.InverseTransformPoint(world) : world;
}

// A plain sum up the parents, not wrapped to a full turn: 270 under 180 gives 450.
float Transform::rotation() const {
  return localRotation_ + (parent_ ? parent_->transform_.rotation() : 0.0f);
}

void Transform::SetRotation(float degrees) {
  localRotation_ = degrees - (parent_ ? parent_->transform_.rotation() : 0.0f);
}

// Multiplies axis by axis and ignores rotation, so it is only approximate under a turned parent
// with uneven scale.
Vec3 Transform::lossyScale() const {
  return parent_ ? Mul(parent_->transform_.lossyScale(), localScale_) : localScale_;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  GameObject* np = newParent ? newParent->owner_ : nullptr;
  if (np == parent_) return;
  // The walk starts at the new parent itself, so parenting an object to itself is refused too.
  for (GameObject* a = np; a; a = a->transform_.parent_)
    if (a == owner_) return;  // never parent an object under its own descendant
  bool wasActive = owner_->activeInHierarchy();
  // World values must be read while the old parent is still linked; once parent_ changes, the same
  // calls answer for the new place.
  Vec3 worldPos = position();
  float worldRot = rotation();
  Vec3 worldScale = lossyScale();
  LeaveParent();
  parent_ = np;
  if (np) {
    siblingHint_ = np->transform_.children_.size();
    np->transform_.children_.push_back(owner_);
  }
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    localScale_ = np ? Div(worldScale, np->transform_.lossyScale()) : worldScale;
  }
  owner_->PropagateActivation(wasActive);
}

Transform* Transform::GetChild(std::size_t i) const {
  return i < children_.size() ? &children_[i]->transform_ : nullptr;
}

// An empty path gives this transform. Each step takes the first child of that name and does not
// come back to try a later one, so "a/b" fails if only the second "a" holds a "b".
Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (GameObject* c : at->children_)
      if (c->name() == part) {
        next = &c->transform_;
        break;
      }
    if (!next) return nullptr;
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(at);
}

// Needs a parent. With a hint of 5 and two earlier siblings gone, it looks at 5, 4 and 3. The
// forward scan serves siblings pushed back when SetAsFirstSibling inserts before them. Returns the
// list's size when the object is not in it.
std::size_t Transform::IndexInParent() const {
  const auto& s = parent_->transform_.children_;
  const std::size_t n = s.size();
  std::size_t i = std::min(siblingHint_, n ? n - 1 : 0);
  for (std::size_t back = i + 1; back-- > 0;)
    if (s[back] == owner_) return siblingHint_ = back;
  for (std::size_t fwd = i + 1; fwd < n; ++fwd)
    if (s[fwd] == owner_) return siblingHint_ = fwd;
  return n;
}

// Leaves parent_ set: the caller must put the object back in the list or replace parent_.
void Transform::LeaveParent() {
  if (!parent_) return;
  auto& s = parent_->transform_.children_;
  if (const std::size_t i = IndexInParent(); i < s.size()) s.erase(s.begin() + static_cast<std::ptrdiff_t>(i));
}

int Transform::GetSiblingIndex() const { return parent_ ? static_cast<int>(IndexInParent()) : 0; }

void Transform::SetAsLastSibling() {
  if (!parent_) return;
  LeaveParent();
  auto& s = parent_->transform_.children_;
  siblingHint_ = s.size();
  s.push_back(owner_);
}

void Transform::SetAsFirstSibling() {
  if (!parent_) return;
  LeaveParent();
  auto& s = parent_->transform_.children_;
  siblingHint_ = 0;
  s.insert(s.begin(), owner_);
}

// ---- GameObject ----

GameObject::GameObject(std::string name) : name_(std::move(name)) { transform_.owner_ = this; }

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
  auto obj = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
  GameObject* raw = obj.get();
  Engine::Get().Adopt(std::move(obj));
  // Local values are kept, so the object is placed relative to its parent. It starts out flagged
  // active, and this call turns it off under an inactive parent.
  if (parent) raw->transform_.SetParent(parent, false);
  return raw;
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  bool wasActive = activeInHierarchy();
  activeSelf_ = value;
  PropagateActivation(wasActive);
}

void GameObject::PropagateActivation(bool wasActive) {
  const GameObject* parent = transform_.parent_;
  bool nowActive = activeSelf_ && (!parent || parent->activeInHierarchy_);
  if (wasActive == nowActive) return;
  // The subtree whose state changes: this object and its self-active descendants, parents first.
  // Collected first: callbacks may reparent things.
  std::vector<GameObject*> tree;
  std::vector<GameObject*> stack{this};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (o != this && !o->activeSelf_) continue;  // its subtree did not change
    o->activeInHierarchy_ = nowActive;
    tree.push_back(o);
    // Pushed in reverse so that the first child comes off the stack first.
    for (auto it = o->transform_.children_.rbegin(); it != o->transform_.children_.rend(); ++it)
      stack.push_back(*it);
  }
  Engine& engine = Engine::Get();
  std::vector<Ref<Behaviour>> behaviours;
  for (GameObject* o : tree)
    for (const auto& c : o->components_)
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) behaviours.emplace_back(b);
  // All flags are set by now, so callbacks see the whole subtree in its new state.
  for (auto& ref : behaviours) {
    Behaviour* b = ref.get();
    if (!b) continue;
    if (nowActive) {
      engine.Awaken(b);
    } else {
      if (b->enableCalled_) {
        // Cleared before the call, so a nested deactivation from inside OnDisable does not run it
        // twice.
        b->enableCalled_ = false;
        b->OnDisable();
      }
      engine.StopRoutines(b);
    }
  }
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  c->gameObject_ = this;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  if (auto* b = dynamic_cast<Behaviour*>(raw)) Engine::Get().RegisterBehaviour(b);
}

bool GameObject::SendMessage(std::string_view name, int arg) {
  if (!activeInHierarchy()) return false;
  // Handlers may add, remove or destroy components: walk a snapshot and re-check each one.
  Ref<GameObject> self(this);
  std::vector<Ref<Behaviour>> receivers;
  for (const auto& c : components_)
    if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->HasMessage(name)) receivers.emplace_back(b);
  bool ran = false;
  for (auto& ref : receivers) {
    Behaviour* b = ref.get();
    if (!b || !b->isActiveAndEnabled()) continue;
    // Copy first: a handler may register more handlers on its own behaviour.
    std::vector<std::function<void(int)>> fns;
    for (const auto& m : b->messages_)
      if (m.name == name) fns.push_back(m.fn);
    for (auto& fn : fns) {
      ran = true;
      fn(arg);
      if (!self || !ref || !ref->isActiveAndEnabled()) break;
    }
    // self is tested first because a destroyed object's members must not be read. A handler that
    // deactivates the object also keeps the remaining behaviours from hearing the message.
    if (!self || !activeInHierarchy()) break;
  }
  return ran;
}

// The first name may belong to any active object, not just a root. If the rest of the path fails
// or ends at an inactive object, the search moves on to the next object of that name.
GameObject* GameObject::Find(std::string_view nameOrPath) {
  auto slash = nameOrPath.find('/');
  std::string_view first = nameOrPath.substr(0, slash);
  for (const auto& obj : Engine::Get().objects()) {
    if (!obj || obj->name_ != first || !obj->activeInHierarchy()) continue;
    if (slash == std::string_view::npos) return obj.get();
    Transform* t = obj->transform_.Find(nameOrPath.substr(slash + 1));
    if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
  }
  return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  for (const auto& obj : Engine::Get().objects())
    if (obj && obj->tag_ == tag && obj->activeInHierarchy()) return obj.get();
  return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  for (const auto& obj : Engine::Get().objects())
    if (obj && obj->tag_ == tag && obj->activeInHierarchy()) out.push_back(obj.get());
  return out;
}

void DontDestroyOnLoad(GameObject* obj) {
  if (!obj) return;
  // Only this object (and what hangs below it) is kept: keeping its parent too would carry the old
  // scene's camera or canvas into the next scene beside that scene's own. A kept child is lifted out
  // of its scene when the scene goes.
  obj->persistent_ = true;
}

}  // namespace engine
