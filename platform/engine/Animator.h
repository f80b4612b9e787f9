#pragma once
#include <cstdint>
// A small state machine over clips. A controller (shared by every object built from one template)
// lists states, transitions and parameter defaults; each Animator keeps its own parameter values
// and current state. Transitions are instant (no blending). Each frame, before advancing, the first
// transition whose conditions hold is taken (any-state ones first, then the current state's, in the
// order added); a transition with an exit time is taken when the state's clip reaches that point.
// Triggers stay set until a transition consumes them. Parameters the controller does not list are
// accepted and stored, so setting them on objects whose art lacks them is harmless.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Animation.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  AnimatorParameterType type = AnimatorParameterType::Bool;
  float floatValue = 0;
  int intValue = 0;
  bool boolValue = false;  // also a trigger's "set"
};

enum class ConditionMode {
  Trigger,   // the trigger is set; taking the transition consumes it
  If,        // bool is true
  IfNot,     // bool is false
  Equals,    // int == threshold
  NotEqual,  // int != threshold
  Greater,   // int or float > threshold
  Less,      // int or float < threshold
};

struct AnimatorCondition {
  std::string parameter;
  ConditionMode mode = ConditionMode::Trigger;
  float threshold = 0;

  static AnimatorCondition OnTrigger(std::string p) { return {std::move(p), ConditionMode::Trigger, 0}; }
  static AnimatorCondition IfTrue(std::string p) { return {std::move(p), ConditionMode::If, 0}; }
  static AnimatorCondition IfFalse(std::string p) { return {std::move(p), ConditionMode::IfNot, 0}; }
  static AnimatorCondition Equals(std::string p, int v) { return {std::move(p), ConditionMode::Equals, float(v)}; }
  static AnimatorCondition NotEqual(std::string p, int v) { return {std::move(p), ConditionMode::NotEqual, float(v)}; }
  static AnimatorCondition Greater(std::string p, float v) { return {std::move(p), ConditionMode::Greater, v}; }
  static AnimatorCondition Less(std::string p, float v) { return {std::move(p), ConditionMode::Less, v}; }
};

struct AnimatorStateDef {
  std::string name;
  std::shared_ptr<AnimationClip> clip;  // may be empty: the state holds still
  float speed = 1;
  bool loop = false;
};

struct AnimatorTransition {
  std::string from;  // empty: from any state
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;  // normalised time of the clip (1: its end)
  bool canTransitionToSelf = true;  // any-state transitions only
};

class AnimatorController {
 public:
  AnimatorController() = default;
  explicit AnimatorController(std::string controllerName) : name(std::move(controllerName)) {}
  std::string name;

  // The first state added is the default until SetDefaultState.
  AnimatorStateDef& AddState(std::string stateName, std::shared_ptr<AnimationClip> clip, float speed = 1,
                             bool loop = false);
  void SetDefaultState(std::string stateName) { defaultState_ = std::move(stateName); }
  void AddParameter(std::string paramName, AnimatorParameterType type, float defaultValue = 0);

  // from → to when every condition holds.
  AnimatorTransition& AddTransition(std::string from, std::string to, std::vector<AnimatorCondition> conditions);
  // From any state (including the target itself unless canTransitionToSelf is cleared).
  AnimatorTransition& AddAnyStateTransition(std::string to, std::vector<AnimatorCondition> conditions);
  // from → to when from's clip ends (or reaches exitTime), if the conditions also hold.
  AnimatorTransition& AddExitTransition(std::string from, std::string to, std::vector<AnimatorCondition> conditions = {},
                                        float exitTime = 1);

  const AnimatorStateDef* FindState(std::string_view stateName) const;
  const std::string& defaultState() const { return defaultState_; }
  const std::vector<AnimatorStateDef>& states() const { return states_; }
  const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
  const std::map<std::string, AnimatorParameter, std::less<>>& parameters() const { return parameters_; }

 private:
  std::vector<AnimatorStateDef> states_;
  std::vector<AnimatorTransition> transitions_;
  std::map<std::string, AnimatorParameter, std::less<>> parameters_;
  std::string defaultState_;
};

class Animator : public AnimationPlayer {
 public:
  // Assigning a controller (re)starts its default state on the next update or enable.
  void SetController(std::shared_ptr<AnimatorController> controller);
  const std::shared_ptr<AnimatorController>& runtimeAnimatorController() const { return controller_; }

  float speed = 1;  // multiplies every state's speed; 0 holds the pose (and its events)

  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  bool HasParameter(std::string_view name) const { return params_.find(name) != params_.end(); }
  bool IsTriggerSet(std::string_view name) const;

  // Jumps to the state at once (its clip from normalizedTime). False, with an error in the log,
  // for a state the controller does not have.
  bool Play(std::string_view stateName, float normalizedTime = 0);
  bool HasState(std::string_view stateName) const;
  const std::string& currentStateName() const { return current_; }
  // Of the current state's clip, not wrapped (a looping state goes past 1).
  float normalizedTime() const;
  // The current state is looping, or its clip has not yet reached its end.
  bool IsInTransitionOrPlaying() const;

  // Hiding the object sends it back to the default state for the next showing (unless Play picks
  // another state before then); parameter values are kept.
  void OnDisable() override;

 protected:
  void Advance(float dt, std::vector<PendingEvent>& events) override;
  bool Moving() const override;

 private:
  AnimatorParameter& Param(std::string_view name, AnimatorParameterType type);
  bool ConditionsHold(const AnimatorTransition& t) const;
  void Consume(const AnimatorTransition& t);
  void Enter(const AnimatorStateDef& s, float normalizedTime);
  // exitPhase: transitions with an exit time that the clip reached between the two normalised times.
  const AnimatorTransition* PickTransition(bool exitPhase, double prevNorm, double norm) const;

  std::shared_ptr<AnimatorController> controller_;
  std::map<std::string, AnimatorParameter, std::less<>> params_;
  std::string current_;
  ClipPlayback playback_;
  float stateSpeed_ = 1;
  bool stateLoop_ = false;
  bool needsDefault_ = true;
  // Condition transitions can only start firing after a parameter or the state changed, so they
  // are tested again only then (the board's pieces would otherwise test theirs every frame).
  std::vector<std::size_t> exitFromCurrent_;  // indices of the current state's exit transitions
  std::uint64_t paramsVersion_ = 0;
  std::uint64_t testedVersion_ = ~std::uint64_t{0};
};

}  // namespace engine
