/*
 * Owns the game objects of one world and drives their behaviours, routines and installed systems
 * from Step, called once per frame. A new behaviour passes through Awaken, QueueStart and
 * RunPendingStarts before it joins the lists that ForEachBehaviour walks. A routine is run by
 * ResumeRoutine until it suspends, then sits in the waiting_ list of its wait kind until
 * ResumeRoutines finds it ready. Destroy marks and queues; SweepDestroyed frees near the end of
 * the frame and Compact then tidies the lists. Callbacks can destroy things, so queues hold ids or
 * Refs that are checked again before use.
 */
#include "platform/engine/Engine.h"

#include <algorithm>
#include <limits>

#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"

namespace engine {

Engine& Engine::Get() {
  static Engine engine;
  return engine;
}

void Engine::Reset() {
  Engine& e = Get();
  // Destroy roots last-first so children and later objects go before what they may reference.
  e.constructionDepth_ = 0;
  e.pendingAwake_.clear();
  // The search for a root starts over after each tree, because destroy callbacks may have added or
  // removed objects meanwhile.
  for (;;) {
    e.Compact(true);
    GameObject* root = nullptr;
    for (auto it = e.objects_.rbegin(); it != e.objects_.rend(); ++it)
      if (*it && !(*it)->transform_.parent_) {
        root = it->get();
        break;
      }
    if (!root) break;
    e.DestroyTreeNow(root);
  }
  e.objects_.clear();
  e.emptySlots_ = 0;
  for (auto& list : e.waiting_) list.clear();
  e.liveRoutines_ = 0;
  e.behaviours_.clear();
  for (auto& list : e.callbackLists_) list.clear();
  e.pendingStart_.clear();
  e.delayed_.clear();
  e.destroyQueue_.clear();
  e.endOfFrameWork_.clear();
  e.quitRequested_ = false;
  Time::time_ = Time::unscaledTime_ = Time::fixedTime_ = 0;
  Time::deltaTime_ = Time::unscaledDeltaTime_ = 0;
  Time::timeScale_ = 1;
  Time::held_ = false;
  Time::frameCount_ = Time::fixedStepCount_ = 0;
  Time::inFixedStep_ = false;
  Input::Reset();
  MainThread::Clear();
}

void Engine::AddSystem(Phase phase, std::function<void()> fn, std::function<bool()> busy) {
  // Systems of one phase run in the order they were added. The busy test is kept apart from the
  // phases, since NeedsFrames asks it outside a frame.
  systems_[static_cast<int>(phase)].push_back(std::move(fn));
  if (busy) busySystems_.push_back(std::move(busy));
}

bool Engine::NeedsFrames() const {
  // Seconds and RealtimeSeconds are left out: their due time is known, so SecondsUntilTimedWork
  // reports them. A stopped routine still in one of these lists counts too, which can cost an
  // extra frame but not lose one.
  for (WaitKind k : {WaitKind::NextFrame, WaitKind::FixedStep, WaitKind::EndOfFrame, WaitKind::Until, WaitKind::Routine})
    if (!waiting_[static_cast<int>(k)].empty()) return true;
  if (!pendingStart_.empty() || !destroyQueue_.empty() || !endOfFrameWork_.empty() || MainThread::Pending() > 0)
    return true;
  for (const auto& list : callbackLists_)
    for (const auto& ref : list)
      if (const Behaviour* b = ref.get(); b && b->started_ && b->enabled_ && b->gameObject()->activeInHierarchy())
        return true;
  for (const auto& busy : busySystems_)
    if (busy()) return true;
  return false;
}

double Engine::SecondsUntilTimedWork() const {
  double soonest = std::numeric_limits<double>::infinity();
  const double scale = Time::effectiveTimeScale();
  // Turns a game-clock deadline into real seconds: at scale 0.5, a wait ending 3 game seconds
  // ahead is due in 6. At scale 0 it would not come due, so it adds nothing; overdue work gives 0.
  auto gameDue = [&](double until) {
    if (scale > 0) soonest = std::min(soonest, std::max(0.0, until - Time::time_) / scale);
  };
  for (const auto& s : waiting_[static_cast<int>(WaitKind::Seconds)])
    if (!s->stopped && !s->done) gameDue(s->wait.until);
  for (const auto& s : waiting_[static_cast<int>(WaitKind::RealtimeSeconds)])
    if (!s->stopped && !s->done) soonest = std::min(soonest, std::max(0.0, s->wait.until - Time::unscaledTime_));
  for (const DelayedDestroy& d : delayed_) gameDue(d.due);
  return soonest;
}

Engine::ConstructionScope::ConstructionScope() { ++Get().constructionDepth_; }

Engine::ConstructionScope::~ConstructionScope() {
  Engine& e = Get();
  // Scopes nest, and just the outermost one wakes the behaviours. The list is swapped out first
  // because an Awake may open a scope of its own and fill pendingAwake_ again.
  if (--e.constructionDepth_ > 0) return;
  std::vector<ObjectId> pending;
  pending.swap(e.pendingAwake_);
  for (ObjectId id : pending)
    if (auto* b = static_cast<Behaviour*>(ObjectRegistry::Resolve(id))) e.Awaken(b);
}

void Engine::Adopt(std::unique_ptr<GameObject> obj) {
  obj->serial_ = nextSerial_++;
  // The index lets DestroyTreeNow empty the entry without a search; Compact must update it
  // whenever it moves an object.
  obj->slot_ = objects_.size();
  objects_.push_back(std::move(obj));
}

void Engine::RegisterBehaviour(Behaviour* b) {
  behaviours_.emplace_back(b);
  if (constructionDepth_ > 0)
    pendingAwake_.push_back(b->id());
  else
    Awaken(b);
}

// Awake once, on the first time the behaviour is in an active hierarchy; then OnEnable.
void Engine::Awaken(Behaviour* b) {
  if (constructionDepth_ > 0) {
    pendingAwake_.push_back(b->id());
    return;
  }
  GameObject* go = b->gameObject();
  // Nothing is queued for an inactive object, so Awaken has to be called again once the object is
  // active.
  if (!go || !go->activeInHierarchy() || b->destroyPending()) return;
  // Awake or OnEnable may destroy the behaviour, so the Ref is tested before b is touched again.
  // The flags are set before the callbacks, so a nested Awaken does not repeat them.
  Ref<Behaviour> ref(b);
  if (!b->awoken_) {
    b->awoken_ = true;
    b->Awake();
  }
  if (ref && b->enabled_ && !b->enableCalled_ && go->activeInHierarchy()) {
    b->enableCalled_ = true;
    b->OnEnable();
  }
  if (ref) QueueStart(b);
}

// Start waits for the first frame in which the behaviour is enabled on an active object.
void Engine::QueueStart(Behaviour* b) {
  // The same behaviour may be queued twice; RunPendingStarts skips the second entry because
  // started_ is set by then.
  if (b->awoken_ && !b->started_ && b->isActiveAndEnabled()) pendingStart_.push_back(b->id());
}

void Engine::RunPendingStarts() {
  if (pendingStart_.empty()) return;
  std::vector<ObjectId> batch;
  // Behaviours queued by a Start go into the emptied list and wait for the next call, so this loop
  // cannot be extended while it runs.
  batch.swap(pendingStart_);
  for (ObjectId id : batch) {
    auto* b = static_cast<Behaviour*>(ObjectRegistry::Resolve(id));
    if (!b || b->started_ || !b->isActiveAndEnabled()) continue;  // queued again when shown
    b->started_ = true;
    Ref<Behaviour> ref(b);
    b->Start();
    // Only started behaviours get every-frame calls, so hidden ones cost nothing per frame.
    if (ref)
      for (auto& list : callbackLists_) list.push_back(ref);
  }
}

void Engine::ForEachBehaviour(void (Behaviour::*fn)(), int list) {
  // One bit per list: lists 0, 1 and 2 give the masks 1, 2 and 4.
  const unsigned char bit = static_cast<unsigned char>(1u << list);
  auto& entries = callbackLists_[list];
  // New behaviours added during the walk wait for the next frame.
  const std::size_t n = entries.size();
  for (std::size_t i = 0; i < n; ++i) {
    Behaviour* b = entries[i].get();
    if (!b || !b->started_ || !b->enabled_ || !b->gameObject()->activeInHierarchy()) continue;
    (b->*fn)();
    if (b->unusedCallbacks_ & bit) {  // the default ran: nothing to call there
      // Emptying the entry instead of erasing it shifts no later entry; the dirty flag makes
      // Compact remove it.
      entries[i].Reset();
      behaviourListsDirty_ = true;
    }
  }
}

void Engine::RunSystems(Phase phase) {
  for (auto& s : systems_[static_cast<int>(phase)]) s();
}

Coroutine Engine::StartRoutine(Behaviour* owner, Routine routine) {
  if (!routine.Valid()) return {};
  auto state = std::make_shared<RoutineState>();
  state->owner = owner->id();
  state->serial = nextRoutineSerial_++;
  // The state now owns the coroutine frame, which StopRoutine destroys. The promise gets a plain
  // pointer back to the state, so the state must outlive the frame.
  state->root = routine.Release();
  state->root.promise().state = state.get();
  state->current = state->root;
  auto& mine = owner->routines_;
  if (mine.size() == mine.capacity())  // ended ones go before the list grows: amortised constant time
    std::erase_if(mine, [](const auto& r) { return r->done || r->stopped; });
  mine.push_back(state);
  ++liveRoutines_;
  // Runs the routine up to its first suspension before returning, so it may already be done when
  // the caller gets the handle. It is in the owner's list by now, so StopRoutines can find it even
  // during this first run.
  ResumeRoutine(state);
  return Coroutine(state);
}

void Engine::ResumeRoutine(const std::shared_ptr<RoutineState>& s) {
  // Cleared so that an old request cannot put the routine back into a list.
  s->wait = {};
  s->running = true;
  s->current.resume();
  s->running = false;
  // A stop asked for while the routine ran was just noted by StopRoutine; the frame is suspended
  // now and can be destroyed.
  if (s->stopped || s->done)
    StopRoutine(*s);
  else if (s->wait.kind != WaitKind::None)
    waiting_[static_cast<int>(s->wait.kind)].push_back(s);
}

void Engine::StopRoutine(RoutineState& s) {
  s.stopped = true;
  // Destroying a coroutine that is not suspended is undefined behaviour, so ResumeRoutine finishes
  // the job.
  if (s.running) return;  // it ends when it next suspends
  if (s.root) {
    // The handle is taken out before destroy(), since destructors of the routine's locals may call
    // back here. A second call then finds no root, so the frame is freed and counted down once.
    auto root = std::exchange(s.root, {});
    --liveRoutines_;
    root.destroy();
  }
}

void Engine::StopRoutines(Behaviour* owner) {
  // A stopped routine's locals may start or stop others, on this behaviour too.
  while (!owner->routines_.empty()) {
    std::vector<std::shared_ptr<RoutineState>> batch;
    batch.swap(owner->routines_);
    for (const auto& r : batch)
      if (!r->stopped) StopRoutine(*r);
  }
}

// Comparing the frame stamps keeps a wait registered in frame 7 from ending before frame 8, even
// if its time is already up. The 1e-9 absorbs rounding in the summed clocks.
bool Engine::RoutineReady(const RoutineState& s) {
  const WaitRequest& w = s.wait;
  switch (w.kind) {
    case WaitKind::FixedStep:
      return w.registeredFixedStep < Time::fixedStepCount();
    case WaitKind::EndOfFrame:
      // No stamp is needed: ResumeRoutines works on a swapped-out batch, so a routine that waits
      // for the end of the frame again lands in the next pass.
      return true;
    case WaitKind::NextFrame:
      return w.registeredFrame < Time::frameCount();
    case WaitKind::Seconds:
      return w.registeredFrame < Time::frameCount() && Time::time() >= w.until - 1e-9;
    case WaitKind::RealtimeSeconds:
      return w.registeredFrame < Time::frameCount() && Time::unscaledTime() >= w.until - 1e-9;
    case WaitKind::Until:
      return w.registeredFrame < Time::frameCount() && (!w.condition || w.condition());
    case WaitKind::Routine: {
      // A routine that no longer exists counts as ended, so its waiter is not stuck.
      auto other = w.other.lock();
      return !other || other->done || other->stopped;
    }
    case WaitKind::None:
      break;
  }
  return false;
}

// Only the routines waiting for this kind are looked at, in the order they were started; routines
// resumed here that wait again (and routines started meanwhile) join the list for the next pass.
void Engine::ResumeRoutines(WaitKind kind) {
  auto& waiting = waiting_[static_cast<int>(kind)];
  if (waiting.empty()) return;
  std::vector<std::shared_ptr<RoutineState>> batch;
  batch.swap(waiting);
  auto byStart = [](const auto& a, const auto& b) { return a->serial < b->serial; };
  // Passes over other lists append here too, so the order can be broken. Serials are unique, so an
  // unstable sort still gives one definite order.
  if (!std::is_sorted(batch.begin(), batch.end(), byStart)) std::sort(batch.begin(), batch.end(), byStart);
  for (auto& s : batch) {
    // A routine resumed earlier in this pass may have stopped this one.
    if (s->stopped || s->done || s->wait.kind != kind) continue;  // ended: it leaves the list
    if (!RoutineReady(*s)) {
      waiting.push_back(std::move(s));
    } else if (kind == WaitKind::Seconds && s->wait.condition && !s->wait.condition()) {
      // A beat that finds the condition false: the next beat, as a routine waiting again would set.
      s->wait.until = Time::time() + s->wait.beat;
      // The deadline above counts from now, not from the one just passed: due at 2.0, looked at
      // 2.1 with a beat of 0.5, the next look is at 2.6.
      s->wait.registeredFrame = Time::frameCount();
      s->wait.registeredFixedStep = Time::fixedStepCount();
      waiting.push_back(std::move(s));
    } else {
      ResumeRoutine(s);
    }
  }
}

void Engine::Step(float unscaledSeconds) {
  if (unscaledSeconds < 0) unscaledSeconds = 0;
  // Advanced before anything else runs, so that waits stamped in the last frame can be ready in
  // this one.
  ++Time::frameCount_;
  Time::unscaledDeltaTime_ = unscaledSeconds;
  Time::unscaledTime_ += unscaledSeconds;
  // The cap applies before the scale and to game time alone: with a maximum of 0.1 and a scale of
  // 2, a 3-second stall adds 0.2 to time_ but 3 to unscaledTime_.
  Time::deltaTime_ = std::min(unscaledSeconds, Time::maximumDeltaTime) * Time::effectiveTimeScale();
  Time::time_ += Time::deltaTime_;

  MainThread::Drain();
  RunPendingStarts();

  // Physics steps catch up with the game clock; none run while it stands still.
  int steps = 0;
  // With a step of 0.02 and both clocks starting at 0, a game time of 0.05 runs steps at 0.02 and
  // 0.04; the remaining 0.01 carries over to the next frame.
  while (Time::fixedTime_ + Time::fixedDeltaTime_ <= Time::time_ + 1e-7 && steps < 20) {
    ++steps;
    Time::fixedTime_ += Time::fixedDeltaTime_;
    ++Time::fixedStepCount_;
    Time::inFixedStep_ = true;
    ForEachBehaviour(&Behaviour::FixedUpdate, 0);
    RunSystems(Phase::Physics);
    ResumeRoutines(WaitKind::FixedStep);
    Time::inFixedStep_ = false;
  }
  if (steps == 20) Time::fixedTime_ = Time::time_;  // drop what a long stall would replay

  Input::BeginFrame();
  RunSystems(Phase::Input);
  // Behaviours queued since the first call, for example by a physics step or an input system,
  // start here and so get their first Update in this frame.
  RunPendingStarts();
  ForEachBehaviour(&Behaviour::Update, 1);
  // A routine resumed in one pass may join the list of a later one, but a wait stamped with this
  // frame stays there until the next.
  ResumeRoutines(WaitKind::NextFrame);
  ResumeRoutines(WaitKind::Seconds);
  ResumeRoutines(WaitKind::RealtimeSeconds);
  ResumeRoutines(WaitKind::Until);
  ResumeRoutines(WaitKind::Routine);
  RunSystems(Phase::Animation);
  ForEachBehaviour(&Behaviour::LateUpdate, 2);
  RunSystems(Phase::Draw);
  ResumeRoutines(WaitKind::EndOfFrame);
  RunSystems(Phase::EndOfFrame);

  // Delays run on the game clock, so they stand still with it. Objects that are due are marked
  // here and freed by the sweep just below, in the same frame.
  if (!delayed_.empty()) {
    std::vector<ObjectId> due;
    std::erase_if(delayed_, [&due](const DelayedDestroy& d) {
      if (d.due > Time::time_ + 1e-9) return false;
      due.push_back(d.id);
      return true;
    });
    for (ObjectId id : due)
      if (Object* o = ObjectRegistry::Resolve(id)) MarkDestroy(o);
  }
  SweepDestroyed();
  std::vector<std::function<void()>> work;
  // Runs after the sweep, so the work no longer meets the objects destroyed this frame. Work
  // queued by this work waits for the next frame.
  work.swap(endOfFrameWork_);
  for (auto& w : work) w();
  Compact();
}

void Engine::SendApplicationPause(bool paused) {
  // Walked by index with the size read each time, because a callback may create behaviours and
  // reallocate the list.
  for (std::size_t i = 0; i < behaviours_.size(); ++i)
    if (Behaviour* b = behaviours_[i].get(); b && b->awoken_) b->OnApplicationPause(paused);
}

void Engine::SendApplicationQuit() {
  for (std::size_t i = 0; i < behaviours_.size(); ++i)
    if (Behaviour* b = behaviours_[i].get(); b && b->awoken_) b->OnApplicationQuit();
}

void Engine::MarkDestroy(Object* obj) {
  // The flag keeps an object from being queued twice; until the sweep the object still exists and
  // can be resolved.
  if (!obj || obj->destroyPending_) return;
  obj->destroyPending_ = true;
  destroyQueue_.push_back(obj->id());
}

void Destroy(Object* obj, float delay) {
  if (!obj) return;
  Engine& e = Engine::Get();
  if (delay > 0)
    e.delayed_.push_back({obj->id(), Time::time() + delay});
  else
    e.MarkDestroy(obj);
}

void DestroyImmediate(Object* obj) {
  if (!obj) return;
  Engine& e = Engine::Get();
  if (auto* go = dynamic_cast<GameObject*>(obj))
    e.DestroyTreeNow(go);
  else if (auto* c = dynamic_cast<Component*>(obj))
    e.DestroyComponentNow(c);
  e.Compact();
}

void Engine::SweepDestroyed() {
  // Destroy callbacks may destroy more; loop until the queue is empty.
  while (!destroyQueue_.empty()) {
    std::vector<ObjectId> batch;
    batch.swap(destroyQueue_);
    for (ObjectId id : batch) {
      // An earlier entry of the batch may have freed this object, as when a parent and its child
      // were both queued.
      Object* o = ObjectRegistry::Resolve(id);
      if (!o) continue;
      if (auto* go = dynamic_cast<GameObject*>(o))
        DestroyTreeNow(go);
      else if (auto* c = dynamic_cast<Component*>(o))
        DestroyComponentNow(c);
    }
  }
}

void Engine::DestroyComponentNow(Component* c) {
  GameObject* go = c->gameObject();
  behaviourListsDirty_ = true;
  if (auto* b = dynamic_cast<Behaviour*>(c)) {
    StopRoutines(b);
    // Cleared before the call, so that one OnEnable is answered by one OnDisable at most.
    if (b->enableCalled_) {
      b->enableCalled_ = false;
      b->OnDisable();
    }
    if (b->awoken_) b->OnDestroy();
  }
  auto& comps = go->components_;
  comps.erase(std::remove_if(comps.begin(), comps.end(), [c](const auto& p) { return p.get() == c; }),
              comps.end());
}

void Engine::DestroyTreeNow(GameObject* root) {
  if (!ObjectRegistry::Resolve(root->id())) return;
  behaviourListsDirty_ = true;
  // Whole subtree, parents before children.
  std::vector<Ref<GameObject>> tree;
  // Children are popped last-first: a root A with children B and C gives A, C, B.
  std::vector<GameObject*> stack{root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    tree.emplace_back(o);
    for (GameObject* c : o->transform_.children_) stack.push_back(c);
  }
  // The whole tree is disabled before the first OnDestroy below, so those callbacks run when the
  // routines and OnDisable calls of the tree are already dealt with.
  for (auto& ref : tree) {
    GameObject* o = ref.get();
    if (!o) continue;
    o->destroyPending_ = true;
    for (const auto& c : o->components_)
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
        StopRoutines(b);
        if (b->enableCalled_) {
          b->enableCalled_ = false;
          b->OnDisable();
        }
      }
  }
  for (auto& ref : tree) {
    GameObject* o = ref.get();
    if (!o) continue;
    for (std::size_t i = 0; i < o->components_.size(); ++i)
      if (auto* b = dynamic_cast<Behaviour*>(o->components_[i].get())) {
        if (b->awoken_) {
          b->awoken_ = false;
          b->OnDestroy();
        }
      }
  }
  // Unlinks the root from a parent that may live on, which would otherwise keep a pointer to a
  // freed child.
  root->transform_.LeaveParent();
  // Free leaves first so no child outlives its parent's bookkeeping.
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    GameObject* o = it->get();
    if (!o) continue;
    o->components_.clear();
    // The entry is emptied only if it still holds this object. Leaving a null there keeps the
    // indices of the other objects valid.
    if (o->slot_ < objects_.size() && objects_[o->slot_].get() == o) {
      objects_[o->slot_].reset();
      ++emptySlots_;
    }
  }
}

void Engine::Compact(bool now) {
  // The object list closes its gaps once a quarter of it is gaps: constant time per destroy.
  if (emptySlots_ > 0 && (now || emptySlots_ * 4 > objects_.size())) {
    std::size_t kept = 0;
    for (auto& obj : objects_)
      if (obj) {
        // Set before the move, which empties obj. Before the first gap the pointer is moved onto
        // itself, which unique_ptr allows.
        obj->slot_ = kept;
        objects_[kept++] = std::move(obj);
      }
    objects_.resize(kept);
    emptySlots_ = 0;
  }
  if (behaviourListsDirty_) {
    behaviourListsDirty_ = false;
    auto gone = [](const Ref<Behaviour>& r) { return !r; };
    std::erase_if(behaviours_, gone);
    for (auto& list : callbackLists_) std::erase_if(list, gone);
  }
}

void Engine::DestroyNonPersistent() {
  // Kept objects below a root that goes become roots themselves, where they stand.
  std::vector<GameObject*> lifted;
  for (const auto& o : objects_)
    if (o && o->persistent_ && o->transform_.parent_) {
      // Only the topmost kept object is lifted: if kept K stands below a root that goes and kept C
      // below K, K becomes a root and C stays its child.
      bool underKept = false;
      for (const GameObject* up = o->transform_.parent_; up && !underKept; up = up->transform_.parent_)
        underKept = up->persistent_;
      if (!underKept) lifted.push_back(o.get());
    }
  // Done after the walk, so that the parent links read there did not change underway.
  for (GameObject* o : lifted) o->transform_.SetParent(nullptr, true);
  for (std::size_t i = objects_.size(); i-- > 0;) {
    // Destroy callbacks may have shrunk the list below i.
    if (i >= objects_.size()) continue;
    GameObject* o = objects_[i].get();
    if (o && !o->transform_.parent_ && !o->persistent_) DestroyTreeNow(o);
  }
  Compact();
}

}  // namespace engine

