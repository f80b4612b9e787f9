#pragma once
// Clip players. `Animation` plays named clips (the simple player); `Animator` (Animator.h) runs a
// small state machine over clips. One engine system, installed the first time a player is made,
// advances every active, enabled player after Update and routines each frame, writes the curves,
// then sends the events that playback crossed as messages to the player's object
// (GameObject::SendMessage). Each event fires once per pass; an event at a clip's very end fires.
// A clip started this frame is sampled at its start this frame and advances from the next one, so
// an event at 1 s fires exactly one second of game time after Play.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/AnimationClip.h"
#include "platform/engine/Component.h"

namespace engine {

enum class AnimatorUpdateMode {
  Normal,        // game time: stands still at time scale 0
  UnscaledTime,  // real time: menus keep moving during Pause
};

// One clip in motion; the part both players share.
struct ClipPlayback {
  std::shared_ptr<AnimationClip> clip;
  double time = 0;          // seconds since the start, not wrapped
  double eventsUpTo = -1;   // events at or before this time have fired (below 0: none yet)
  float speed = 1;
  WrapMode wrap = WrapMode::Once;
  bool playing = false;
  long startFrame = -1;     // frame of the last (re)start
  bool heldPoseApplied = false;  // a clamped clip at its end has written its last pose already

  void Start(std::shared_ptr<AnimationClip> c, WrapMode w, float startTime = 0);
  // Time inside the clip for the current pass.
  float localTime() const;
  // True once a Once clip has run past its end (it is then stopped) or a clamped one holds.
  bool reachedEnd() const;
};

// Base of both players: registration with the animation system and the update mode.
class AnimationPlayer : public Behaviour {
 public:
  AnimationPlayer();
  ~AnimationPlayer() override;
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

  void Awake() override;
  void OnDestroy() override;

  // Advances every live player by one frame; the system calls this. Public for tests and tools.
  static void UpdateAll();
  static std::size_t liveCount();
  // Some active player is moving: its next frame writes a new pose or fires events.
  static bool AnyPlaying();

 protected:
  struct PendingEvent {
    Ref<GameObject> target;
    std::string function;
    int intArg = 0;
    std::string clipName;
  };
  // Advance by dt (already scaled by the mode), write curves, queue crossed events.
  virtual void Advance(float dt, std::vector<PendingEvent>& events) = 0;
  // The next Advance may change something (a clip runs, a transition may be taken).
  virtual bool Moving() const = 0;
  // Something may have started to move (a clip played, a parameter or state changed): the system
  // advances this player again until Moving() says it is at rest. A player at rest is not visited.
  void Wake();
  // Shared step for one playback: advances, samples onto the object, queues events.
  void Step(ClipPlayback& p, float dt, std::vector<PendingEvent>& events);
  // Samples p at its time and queues events in (eventsUpTo, time] without advancing.
  void SampleAndCollect(ClipPlayback& p, std::vector<PendingEvent>& events);

 private:
  // Drops destroyed players from the system's list; each live one learns its new place.
  static void CloseGaps();
  static void SetAwake(std::size_t index, bool awake);
  std::size_t registryIndex_ = ~std::size_t{0};  // this player's place in the system's list
  bool awake_ = true;
};

// The simple player: named clips, one playing at a time.
class Animation : public AnimationPlayer {
 public:
  struct State {
    std::string name;
    std::shared_ptr<AnimationClip> clip;
    float speed = 1;
    WrapMode wrapMode = WrapMode::Once;
  };

  std::shared_ptr<AnimationClip> clip;  // the default clip, played by Play() and on enable
  bool playAutomatically = true;

  // Adds or replaces the clip under that name. It does not become the default clip: a board that
  // gets its slide-in added at run time must not replay it whenever it is shown again.
  void AddClip(std::shared_ptr<AnimationClip> c, std::string name);
  void AddClip(AnimationClip c, std::string name);
  void RemoveClip(std::string_view name);
  std::shared_ptr<AnimationClip> GetClip(std::string_view name) const;
  State* GetState(std::string_view name);
  int GetClipCount() const { return static_cast<int>(states_.size()); }

  // Restarts the named clip from its start (stopping any other). False, with an error in the
  // log, when there is no such clip.
  bool Play();
  bool Play(std::string_view name);
  void Stop();
  void Stop(std::string_view name);
  bool isPlaying() const { return playback_.playing; }
  bool IsPlaying(std::string_view name) const;
  // Name of the playing (or last played) clip.
  const std::string& currentClipName() const { return currentName_; }
  // Seconds into the current clip's pass.
  float time() const { return playback_.localTime(); }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  void Advance(float dt, std::vector<PendingEvent>& events) override;
  bool Moving() const override;

 private:
  State* FindState(std::string_view name);
  std::vector<State> states_;
  ClipPlayback playback_;
  std::string currentName_;
};

}  // namespace engine
