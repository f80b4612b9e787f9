/*
 * Runs one clip state at a time and moves between states by parameters and exit times. Parameter
 * writes and state entries raise paramsVersion_ and wake the player. Advance tests condition
 * transitions only when that counter has changed; if none is taken it steps the clip and then
 * tests the exit transitions. Default entry, Play and transitions go through Enter, which restarts
 * the one playback. Parameter values are held by the animator, while states and transitions are
 * read from the controller.
 */
#include "platform/engine/Animator.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace engine {

// ---- AnimatorController ----

AnimatorStateDef& AnimatorController::AddState(std::string stateName, std::shared_ptr<AnimationClip> clip, float speed,
                                               bool loop) {
  // Must run before stateName is moved from; the first state added becomes the default.
  if (defaultState_.empty()) defaultState_ = stateName;
  for (auto& s : states_)
    if (s.name == stateName) {
      s = {std::move(stateName), std::move(clip), speed, loop};
      return s;
    }
  states_.push_back({std::move(stateName), std::move(clip), speed, loop});
  return states_.back();
}

void AnimatorController::AddParameter(std::string paramName, AnimatorParameterType type, float defaultValue) {
  AnimatorParameter p;
  p.type = type;
  p.floatValue = defaultValue;
  p.intValue = static_cast<int>(defaultValue);
  // A trigger starts unset whatever its default value. For the number fields, a default of 2.7 is
  // kept as 2.7 in floatValue and cut to 2 in intValue.
  p.boolValue = type != AnimatorParameterType::Trigger && defaultValue != 0;
  parameters_[std::move(paramName)] = p;
}

AnimatorTransition& AnimatorController::AddTransition(std::string from, std::string to,
                                                      std::vector<AnimatorCondition> conditions) {
  AnimatorTransition t;
  t.from = std::move(from);
  t.to = std::move(to);
  t.conditions = std::move(conditions);
  transitions_.push_back(std::move(t));
  return transitions_.back();
}

AnimatorTransition& AnimatorController::AddAnyStateTransition(std::string to, std::vector<AnimatorCondition> conditions) {
  // An empty source name is what PickTransition takes as "from whichever state is current".
  return AddTransition({}, std::move(to), std::move(conditions));
}

AnimatorTransition& AnimatorController::AddExitTransition(std::string from, std::string to,
                                                          std::vector<AnimatorCondition> conditions, float exitTime) {
  AnimatorTransition& t = AddTransition(std::move(from), std::move(to), std::move(conditions));
  t.hasExitTime = true;
  t.exitTime = exitTime;
  return t;
}

const AnimatorStateDef* AnimatorController::FindState(std::string_view stateName) const {
  for (const auto& s : states_)
    if (s.name == stateName) return &s;
  return nullptr;
}

// ---- Animator ----

void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
  controller_ = std::move(controller);
  Wake();
  current_.clear();
  playback_ = {};
  needsDefault_ = true;
  ++paramsVersion_;
  if (!controller_) return;
  // Adds only names not yet present, so values set before the controller was assigned, or kept
  // from an earlier one, win over its defaults.
  for (const auto& [name, p] : controller_->parameters())
    if (params_.find(name) == params_.end()) params_.emplace(name, p);
}

// Gives the setters their parameter, creating it on first use. The version rises even when the
// same value is written again, and an existing parameter keeps its type, which ConditionsHold uses
// to choose the number for Greater and Less.
AnimatorParameter& Animator::Param(std::string_view name, AnimatorParameterType type) {
  ++paramsVersion_;
  Wake();
  auto it = params_.find(name);
  if (it == params_.end()) {
    it = params_.emplace(std::string(name), AnimatorParameter{}).first;
    it->second.type = type;
  }
  return it->second;
}

void Animator::SetTrigger(std::string_view name) { Param(name, AnimatorParameterType::Trigger).boolValue = true; }

void Animator::ResetTrigger(std::string_view name) {
  if (auto it = params_.find(name); it != params_.end()) {
    it->second.boolValue = false;
    ++paramsVersion_;
    Wake();
  }
}

bool Animator::IsTriggerSet(std::string_view name) const {
  auto it = params_.find(name);
  return it != params_.end() && it->second.boolValue;
}

void Animator::SetBool(std::string_view name, bool value) { Param(name, AnimatorParameterType::Bool).boolValue = value; }

bool Animator::GetBool(std::string_view name) const {
  auto it = params_.find(name);
  return it != params_.end() && it->second.boolValue;
}

void Animator::SetInteger(std::string_view name, int value) { Param(name, AnimatorParameterType::Int).intValue = value; }

int Animator::GetInteger(std::string_view name) const {
  auto it = params_.find(name);
  return it == params_.end() ? 0 : it->second.intValue;
}

void Animator::SetFloat(std::string_view name, float value) {
  Param(name, AnimatorParameterType::Float).floatValue = value;
}

float Animator::GetFloat(std::string_view name) const {
  auto it = params_.find(name);
  return it == params_.end() ? 0.0f : it->second.floatValue;
}

bool Animator::HasState(std::string_view stateName) const {
  return controller_ && controller_->FindState(stateName) != nullptr;
}

bool Animator::Play(std::string_view stateName, float normalizedTime) {
  const AnimatorStateDef* s = controller_ ? controller_->FindState(stateName) : nullptr;
  if (!s) {
    Debug::LogError("Animator on object '" + (gameObject() ? gameObject()->name() : std::string()) +
                    "' has no state '" + std::string(stateName) + "'.");
    return false;
  }
  // Otherwise the next Advance would replace the chosen state with the default one.
  needsDefault_ = false;
  Enter(*s, normalizedTime);
  return true;
}

// Restarts playback in s. Raising the version makes the next Advance test the new state's
// condition transitions even if no parameter changes, so a bool that already holds can lead on one
// frame later. The exit list, speed and loop flag are taken on entry; later edits in the
// controller count from the next entry.
void Animator::Enter(const AnimatorStateDef& s, float normalizedTime) {
  ++paramsVersion_;
  Wake();
  current_ = s.name;
  exitFromCurrent_.clear();
  const auto& all = controller_->transitions();
  for (std::size_t i = 0; i < all.size(); ++i)
    if (all[i].hasExitTime && all[i].from == current_) exitFromCurrent_.push_back(i);
  stateSpeed_ = s.speed;
  stateLoop_ = s.loop;
  const float len = s.clip ? s.clip->length() : 0.0f;
  // The clip's own wrap mode is not used; the state's loop flag decides. A 2 s clip entered at 0.5
  // starts at 1 s.
  playback_.Start(s.clip, s.loop ? WrapMode::Loop : WrapMode::ClampForever, normalizedTime * len);
  playback_.speed = stateSpeed_ * speed;
}

// Counts passes without wrapping: 5 s into a looping 2 s clip gives 2.5. A state with no clip, or
// one of zero length, reads 1 and so counts as finished.
float Animator::normalizedTime() const {
  const double len = playback_.clip ? playback_.clip->length() : 0.0;
  if (current_.empty()) return 0;
  return len > 0 ? static_cast<float>(playback_.time / len) : 1.0f;
}

bool Animator::IsInTransitionOrPlaying() const {
  if (current_.empty()) return false;
  return stateLoop_ || normalizedTime() < 1.0f - 1e-6f;
}

void Animator::OnDisable() {
  // Enabling again starts from the default state instead of resuming the current one.
  needsDefault_ = true;
  Wake();
}

bool Animator::Moving() const {
  if (!controller_) return false;
  if (needsDefault_ || testedVersion_ != paramsVersion_) return true;  // a transition may be due
  if (current_.empty() || !playback_.playing) return false;
  // A held last pose is written once; its exit transitions fired then or wait for a parameter.
  return stateLoop_ || !playback_.heldPoseApplied;
}

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  for (const AnimatorCondition& c : t.conditions) {
    auto it = params_.find(c.parameter);
    // An unknown parameter is tested as a default-constructed one; it does not fail the condition
    // by itself.
    const AnimatorParameter p = it == params_.end() ? AnimatorParameter{} : it->second;
    const float number = p.type == AnimatorParameterType::Float ? p.floatValue : static_cast<float>(p.intValue);
    bool ok = false;
    switch (c.mode) {
      case ConditionMode::Trigger:
      case ConditionMode::If: ok = p.boolValue; break;
      case ConditionMode::IfNot: ok = !p.boolValue; break;
      // The threshold is cut to a whole number, so 2.9 compares as 2.
      case ConditionMode::Equals: ok = p.intValue == static_cast<int>(c.threshold); break;
      case ConditionMode::NotEqual: ok = p.intValue != static_cast<int>(c.threshold); break;
      case ConditionMode::Greater: ok = number > c.threshold; break;
      case ConditionMode::Less: ok = number < c.threshold; break;
    }
    if (!ok) return false;
  }
  return true;
}

// Spends only Trigger conditions; an If condition reads the same flag but leaves it set.
void Animator::Consume(const AnimatorTransition& t) {
  for (const AnimatorCondition& c : t.conditions)
    if (c.mode == ConditionMode::Trigger) ResetTrigger(c.parameter);
}

const AnimatorTransition* Animator::PickTransition(bool exitPhase, double prevNorm, double norm) const {
  const auto& all = controller_->transitions();
  // Skipping unknown targets here lets Advance use FindState's result without a null check.
  auto usable = [&](const AnimatorTransition& t) { return controller_->FindState(t.to) != nullptr; };
  if (!exitPhase) {
    // Without a condition a transition would fire every frame; such entries are ignored.
    for (const auto& t : all)
      if (t.from.empty() && !t.hasExitTime && !t.conditions.empty() && ConditionsHold(t) &&
          (t.canTransitionToSelf || t.to != current_) && usable(t))
        return &t;
    for (const auto& t : all)
      if (!t.hasExitTime && !t.conditions.empty() && t.from == current_ && ConditionsHold(t) && usable(t)) return &t;
    return nullptr;
  }
  for (std::size_t i : exitFromCurrent_) {
    if (i >= all.size()) continue;  // the controller lost transitions since the state was entered
    const AnimatorTransition& t = all[i];
    if (!t.hasExitTime || t.from != current_) continue;
    // For a looping state with exit time 0.75, a step from 0.6 to 0.8 takes the floors from -1 to
    // 0, so the point was passed; from 0.8 to 0.9 both are 0.
    const double at = t.exitTime;
    // A held (non-looping) state stays past its exit point; a looping one passes it once per loop.
    const bool reached = stateLoop_ ? std::floor(prevNorm - at) < std::floor(norm - at + 1e-6) : norm >= at - 1e-6;
    // On a loop, conditions that fail at the crossing have to wait for the next pass.
    if (reached && ConditionsHold(t) && usable(t)) return &t;
  }
  return nullptr;
}

void Animator::Advance(float dt, std::vector<PendingEvent>& events) {
  if (!controller_) return;
  Ref<Animator> self(this);
  if (needsDefault_) {
    needsDefault_ = false;
    if (const AnimatorStateDef* s = controller_->FindState(controller_->defaultState())) Enter(*s, 0);
  }
  if (current_.empty()) return;

  const AnimatorTransition* byCondition = nullptr;
  if (testedVersion_ != paramsVersion_) {
    // Recorded before Consume and Enter raise the version again, so the next Advance tests the
    // state just entered.
    testedVersion_ = paramsVersion_;
    byCondition = PickTransition(false, 0, 0);
  }
  if (const AnimatorTransition* t = byCondition) {
    Consume(*t);
    Enter(*controller_->FindState(t->to), 0);
    // Shows the new state's start pose in this frame; dt is not spent on it.
    SampleAndCollect(playback_, events);
    return;
  }

  const double prevNorm = normalizedTime();
  const bool fresh = playback_.startFrame == Time::frameCount();
  // Set again on each step, so a change to speed acts on the running state without a new Enter.
  playback_.speed = stateSpeed_ * speed;
  Step(playback_, dt, events);
  // self is tested first, as no member may be read once the object is gone.
  if (!self || !controller_ || current_.empty()) return;  // a curve may have hidden or removed us

  if (const AnimatorTransition* t = PickTransition(true, fresh ? -1.0 : prevNorm, normalizedTime())) {
    Consume(*t);
    Enter(*controller_->FindState(t->to), 0);
    // The new state's pose is written after the old one in the same frame, and its events queue
    // behind those from Step.
    SampleAndCollect(playback_, events);
  }
}

}  // namespace engine
