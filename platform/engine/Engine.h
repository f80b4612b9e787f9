#pragma once
// The world and its frame loop. One frame:
//   main-thread queue → first-frame callbacks → physics steps (FixedUpdate, physics systems,
//   routines waiting a step) → input → Update → routines waiting a frame, seconds or a condition →
//   animations → LateUpdate → draw → routines waiting the end of the frame → destroys → scene loads.
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Time.h"

namespace engine {

enum class Phase { Physics, Input, Animation, Draw, EndOfFrame };

class Engine {
 public:
  static Engine& Get();
  // Destroys every object and routine and restarts the clocks; systems stay installed.
  static void Reset();

  // Runs one frame that lasted `unscaledSeconds` of real time.
  void Step(float unscaledSeconds);

  // A system is engine-wide work run at a phase every frame (animation, 2D bodies, drawing).
  // Systems survive Reset and scene loads; modules install theirs once. `busy` says whether the
  // system has something moving that needs the next frame (a playing clip, a live particle).
  void AddSystem(Phase phase, std::function<void()> fn, std::function<bool()> busy = {});

  // For a backend that sleeps between frames. True when the next frame has work whatever happens
  // meanwhile: every-frame callbacks, routines waiting a frame, a physics step or a condition, a
  // busy system, behaviours to start, objects to destroy, loads or work posted from other threads.
  bool NeedsFrames() const;
  // Real seconds until the first routine waiting (game or real) seconds, or the first delayed
  // destroy, is due; infinity when there is none (or game time stands still for all of them).
  double SecondsUntilTimedWork() const;

  // While a construction scope is open, new behaviours wait for Awake/OnEnable until it closes, so a
  // template's builder can set their fields first (what loading a saved template does elsewhere).
  class ConstructionScope {
   public:
    ConstructionScope();
    ~ConstructionScope();
    ConstructionScope(const ConstructionScope&) = delete;
    ConstructionScope& operator=(const ConstructionScope&) = delete;
  };

  // All objects in creation order (inactive and destroy-pending ones too); the entries of destroyed
  // objects are null until the list closes its gaps.
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  // Routines started and not yet ended.
  std::size_t routineCount() const { return liveRoutines_; }

  // Application events from the backend.
  void SendApplicationPause(bool paused);
  void SendApplicationQuit();
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // Used by the scene manager: destroys every object not kept across loads, now.
  void DestroyNonPersistent();
  // Used by the scene manager: work to run after this frame's destroys.
  void AtEndOfFrame(std::function<void()> fn) { endOfFrameWork_.push_back(std::move(fn)); }

 private:
  friend class GameObject;
  friend class Behaviour;
  friend void Destroy(Object*, float);
  friend void DestroyImmediate(Object*);
  Engine() = default;

  void Adopt(std::unique_ptr<GameObject> obj);
  void RegisterBehaviour(Behaviour* b);
  void Awaken(Behaviour* b);
  void RunPendingStarts();
  void ForEachBehaviour(void (Behaviour::*fn)(), int list);
  void QueueStart(Behaviour* b);
  void RunSystems(Phase phase);
  void ResumeRoutines(WaitKind kind);
  void ResumeRoutine(const std::shared_ptr<RoutineState>& state);
  static bool RoutineReady(const RoutineState& state);
  Coroutine StartRoutine(Behaviour* owner, Routine routine);
  void StopRoutines(Behaviour* owner);
  void StopRoutine(RoutineState& state);
  void MarkDestroy(Object* obj);
  void SweepDestroyed();
  void DestroyTreeNow(GameObject* obj);
  void DestroyComponentNow(Component* c);
  void Compact(bool now = false);

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::size_t emptySlots_ = 0;  // null entries of objects_
  std::vector<Ref<Behaviour>> behaviours_;  // creation order; empty once destroyed
  // Who gets FixedUpdate, Update and LateUpdate, in start order: a behaviour joins when it starts,
  // leaves a list when it turns out not to override that callback, and every list drops destroyed
  // ones at the end of the frame.
  std::vector<Ref<Behaviour>> callbackLists_[3];
  bool behaviourListsDirty_ = false;  // something left the lists this frame
  std::vector<ObjectId> pendingStart_;
  std::vector<ObjectId> pendingAwake_;
  int constructionDepth_ = 0;
  // Suspended routines by what they wait for (an ended one leaves at its list's next pass).
  static constexpr int kWaitKinds = static_cast<int>(WaitKind::Routine) + 1;
  std::vector<std::shared_ptr<RoutineState>> waiting_[kWaitKinds];
  std::size_t liveRoutines_ = 0;
  std::uint64_t nextRoutineSerial_ = 1;
  struct DelayedDestroy {
    ObjectId id;
    double due;
  };
  std::vector<DelayedDestroy> delayed_;
  std::vector<ObjectId> destroyQueue_;
  std::vector<std::function<void()>> endOfFrameWork_;
  std::vector<std::function<void()>> systems_[5];
  std::vector<std::function<bool()>> busySystems_;
  std::uint64_t nextSerial_ = 1;
  bool quitRequested_ = false;
};

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  for (const auto& obj : Engine::Get().objects()) {
    if (!obj || (!includeInactive && !obj->activeInHierarchy())) continue;
    if (auto* t = obj->GetComponent<T>()) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  for (const auto& obj : Engine::Get().objects()) {
    if (!obj || (!includeInactive && !obj->activeInHierarchy())) continue;
    for (T* t : obj->GetComponents<T>()) out.push_back(t);
  }
  return out;
}

}  // namespace engine
