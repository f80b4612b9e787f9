#pragma once
// Every scene thing (objects and their components) has an id that outlives it: a handle made from
// the id answers "does it still exist?" with one array look-up, so nothing holds a dangling pointer.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct ObjectId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 never names a live object
  constexpr bool operator==(const ObjectId&) const = default;
  constexpr explicit operator bool() const { return generation != 0; }
};

class Object;

// Slot table of live objects; a slot's generation moves on when its object is gone.
class ObjectRegistry {
 public:
  static ObjectId Register(Object* obj);
  static void Unregister(ObjectId id);
  static Object* Resolve(ObjectId id) {
    if (id.index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
  }
  static std::size_t LiveCount();

 private:
  struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
  };
  static std::vector<Slot> slots_;  // slot 0 stays unused
  static std::vector<std::uint32_t> freeList_;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId id() const { return id_; }
  // True between Destroy() and the end of the frame, when the object really goes.
  bool destroyPending() const { return destroyPending_; }

 private:
  friend class Engine;
  ObjectId id_;
  bool destroyPending_ = false;
};

// A handle that reads as empty once its object is gone.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* obj) : id_(obj ? obj->id() : ObjectId{}), ptr_(obj) {}
  template <class U>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  T* get() const { return ObjectRegistry::Resolve(id_) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return id_ == o.id_; }
  bool operator==(const T* p) const { return get() == p; }
  ObjectId id() const { return id_; }
  void Reset() { *this = Ref(); }

 private:
  ObjectId id_;
  T* ptr_ = nullptr;
};

}  // namespace engine
