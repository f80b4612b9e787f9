#include "platform/engine/Animation.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace engine {
namespace {

// Frame times are floats summed in doubles: an event exactly at a clip's end must not miss by a hair.
constexpr double kEventSlack = 1e-5;
// A tiny looping clip and a long frame must not queue events without bound.
constexpr long kMaxPassesPerFrame = 64;

std::vector<ObjectId>& Registry() {
  static std::vector<ObjectId> ids;
  return ids;
}
std::size_t blankSlots = 0;  // destroyed players still in the list
// One bit per list entry: the player may move on its next frame. Players at rest are skipped, so a
// board of still pieces costs the animation system nothing per frame.
std::vector<std::uint64_t>& AwakeBits() {
  static std::vector<std::uint64_t> bits;
  return bits;
}
// The first awake entry at or after i (read live: a player woken further on during a pass is
// advanced in that pass, as it would be if every player were visited); `end` when none.
std::size_t NextAwake(std::size_t i, std::size_t end) {
  const auto& bits = AwakeBits();
  while (i < end) {
    const std::size_t word = i / 64;
    if (word >= bits.size()) return end;
    const std::uint64_t rest = bits[word] >> (i % 64);
    if (rest) return std::min(end, i + static_cast<std::size_t>(std::countr_zero(rest)));
    i = (word + 1) * 64;
  }
  return end;
}
bool walking = false;        // UpdateAll is going through the list

}  // namespace

// ---- ClipPlayback ----

void ClipPlayback::Start(std::shared_ptr<AnimationClip> c, WrapMode w, float startTime) {
  clip = std::move(c);
  wrap = w;
  time = std::max(0.0f, startTime);
  eventsUpTo = time - kEventSlack;  // events at the start point fire too
  playing = true;
  startFrame = Time::frameCount();
  heldPoseApplied = false;
}

float ClipPlayback::localTime() const {
  const double len = clip ? clip->length() : 0.0;
  if (wrap == WrapMode::Loop && len > 0) return static_cast<float>(std::fmod(time, len));
  return static_cast<float>(std::min(time, len));
}

bool ClipPlayback::reachedEnd() const {
  const double len = clip ? clip->length() : 0.0;
  return wrap != WrapMode::Loop && time >= len - kEventSlack;
}

// ---- AnimationPlayer ----

AnimationPlayer::AnimationPlayer() {
  static bool installed = false;
  if (!installed) {
    installed = true;
    Engine::Get().AddSystem(Phase::Animation, &AnimationPlayer::UpdateAll, &AnimationPlayer::AnyPlaying);
  }
}

AnimationPlayer::~AnimationPlayer() = default;

void AnimationPlayer::Awake() {
  auto& reg = Registry();
  if (registryIndex_ < reg.size() && reg[registryIndex_] == id()) return;
  // Players made and destroyed between frames (a board built and cleared) must not pile up.
  if (!walking && blankSlots * 2 > reg.size()) CloseGaps();
  registryIndex_ = reg.size();
  reg.push_back(id());
  awake_ = false;
  Wake();
}

void AnimationPlayer::SetAwake(std::size_t index, bool awake) {
  auto& bits = AwakeBits();
  if (bits.size() <= index / 64) bits.resize(index / 64 + 1, 0);
  const std::uint64_t bit = std::uint64_t{1} << (index % 64);
  if (awake)
    bits[index / 64] |= bit;
  else
    bits[index / 64] &= ~bit;
}

void AnimationPlayer::Wake() {
  if (awake_) return;
  awake_ = true;
  auto& reg = Registry();
  if (registryIndex_ < reg.size() && reg[registryIndex_] == id()) SetAwake(registryIndex_, true);
}

void AnimationPlayer::OnDestroy() {
  // Blank the slot rather than erase it: this may run while UpdateAll walks the list.
  auto& reg = Registry();
  if (registryIndex_ < reg.size() && reg[registryIndex_] == id()) {
    reg[registryIndex_] = ObjectId{};
    SetAwake(registryIndex_, false);
    ++blankSlots;
  }
}

void AnimationPlayer::CloseGaps() {
  auto& reg = Registry();
  auto& bits = AwakeBits();
  std::fill(bits.begin(), bits.end(), 0);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < reg.size(); ++i)
    if (auto* p = static_cast<AnimationPlayer*>(ObjectRegistry::Resolve(reg[i]))) {
      p->registryIndex_ = kept;
      if (p->awake_) SetAwake(kept, true);
      reg[kept++] = reg[i];
    }
  reg.resize(kept);
  blankSlots = 0;
}

bool AnimationPlayer::AnyPlaying() {
  const auto& reg = Registry();
  for (std::size_t i = NextAwake(0, reg.size()); i < reg.size(); i = NextAwake(i + 1, reg.size()))
    if (auto* p = static_cast<AnimationPlayer*>(ObjectRegistry::Resolve(reg[i])); p && p->isActiveAndEnabled() && p->Moving())
      return true;
  return false;
}

std::size_t AnimationPlayer::liveCount() {
  std::size_t n = 0;
  for (ObjectId idv : Registry())
    if (ObjectRegistry::Resolve(idv)) ++n;
  return n;
}

void AnimationPlayer::UpdateAll() {
  std::vector<PendingEvent> events;
  auto& reg = Registry();
  const std::size_t n = reg.size();  // players made by this pass start next frame
  walking = true;
  for (std::size_t i = NextAwake(0, n); i < n; i = NextAwake(i + 1, n)) {
    auto* p = static_cast<AnimationPlayer*>(ObjectRegistry::Resolve(reg[i]));
    if (!p || !p->isActiveAndEnabled()) continue;  // a hidden player stays awake for its next showing
    const float dt = p->updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    const Ref<AnimationPlayer> self(p);
    p->Advance(dt, events);
    if (self && !p->Moving()) {
      p->awake_ = false;
      SetAwake(i, false);
    }
  }
  walking = false;
  if (blankSlots > 0) CloseGaps();

  // Curves are all written before any event runs, so a handler sees every pose of this frame.
  for (const PendingEvent& e : events) {
    GameObject* target = e.target.get();
    if (!target || !target->activeInHierarchy()) continue;
    if (!target->SendMessage(e.function, e.intArg) && e.target && target->activeInHierarchy())
      Debug::LogError("AnimationEvent '" + e.function + "' of clip '" + e.clipName + "' on object '" +
                      target->name() + "' has no receiver.");
  }
}

void AnimationPlayer::SampleAndCollect(ClipPlayback& p, std::vector<PendingEvent>& events) {
  if (!p.clip) return;
  std::shared_ptr<AnimationClip> clip = p.clip;  // a handler may replace it later; keep it alive now
  const double len = clip->length();
  const bool loop = p.wrap == WrapMode::Loop && len > 0;
  const double sampleAt = loop ? std::fmod(p.time, len) : std::min(p.time, len);
  clip->SampleAnimation(gameObject(), static_cast<float>(sampleAt));

  const double upTo = (loop ? p.time : std::min(p.time, len)) + kEventSlack;
  if (!clip->events().empty() && upTo > p.eventsUpTo) {
    const long firstPass = loop ? static_cast<long>(std::floor(std::max(0.0, p.eventsUpTo) / len)) : 0;
    const long lastPass = loop ? std::min(static_cast<long>(std::floor(upTo / len)), firstPass + kMaxPassesPerFrame) : 0;
    for (long pass = firstPass; pass <= lastPass; ++pass)
      for (const AnimationEvent& ev : clip->events()) {
        const double at = pass * len + ev.time;
        if (at > p.eventsUpTo && at <= upTo)
          events.push_back({Ref<GameObject>(gameObject()), ev.functionName, ev.intParameter, clip->name});
      }
  }
  p.eventsUpTo = std::max(p.eventsUpTo, upTo);
}

void AnimationPlayer::Step(ClipPlayback& p, float dt, std::vector<PendingEvent>& events) {
  if (!p.playing) return;
  if (p.startFrame == Time::frameCount()) dt = 0;  // started this frame: show its first pose
  p.time += static_cast<double>(dt) * std::max(0.0f, p.speed);
  const double len = p.clip ? p.clip->length() : 0.0;
  if (p.wrap != WrapMode::Loop || len <= 0) {
    p.time = std::min(p.time, len);
    // A held last pose does not change: write it (and fire its events) once, not every frame.
    if (p.time >= len) {
      if (p.heldPoseApplied) return;
      p.heldPoseApplied = true;
    }
  }
  SampleAndCollect(p, events);
  if (p.wrap == WrapMode::Once && p.time >= len) p.playing = false;
}

// ---- Animation ----

void Animation::AddClip(std::shared_ptr<AnimationClip> c, std::string name) {
  if (!c) return;
  if (State* s = FindState(name)) {
    s->clip = c;
    s->wrapMode = c->wrapMode;
    return;
  }
  states_.push_back({std::move(name), c, 1.0f, c->wrapMode});
}

void Animation::AddClip(AnimationClip c, std::string name) {
  AddClip(std::make_shared<AnimationClip>(std::move(c)), std::move(name));
}

void Animation::RemoveClip(std::string_view name) {
  if (currentName_ == name) Stop();
  states_.erase(std::remove_if(states_.begin(), states_.end(), [&](const State& s) { return s.name == name; }),
                states_.end());
}

Animation::State* Animation::FindState(std::string_view name) {
  for (auto& s : states_)
    if (s.name == name) return &s;
  return nullptr;
}

std::shared_ptr<AnimationClip> Animation::GetClip(std::string_view name) const {
  for (const auto& s : states_)
    if (s.name == name) return s.clip;
  return nullptr;
}

Animation::State* Animation::GetState(std::string_view name) { return FindState(name); }

bool Animation::Play() {
  if (!clip) return false;
  for (const auto& s : states_)
    if (s.clip == clip) return Play(s.name);
  const std::string name = clip->name.empty() ? std::string("default") : clip->name;
  states_.push_back({name, clip, 1.0f, clip->wrapMode});
  return Play(name);
}

bool Animation::Play(std::string_view name) {
  State* s = FindState(name);
  if (!s) {
    Debug::LogError("Animation '" + std::string(name) + "' not found on object '" +
                    (gameObject() ? gameObject()->name() : std::string()) + "'.");
    return false;
  }
  currentName_ = s->name;
  Wake();
  playback_.Start(s->clip, s->wrapMode);
  playback_.speed = s->speed;
  return true;
}

void Animation::Stop() { playback_.playing = false; }

bool Animation::Moving() const { return playback_.playing; }

void Animation::Stop(std::string_view name) {
  if (currentName_ == name) Stop();
}

bool Animation::IsPlaying(std::string_view name) const { return playback_.playing && currentName_ == name; }

void Animation::OnEnable() {
  if (playAutomatically && clip) Play();
}

void Animation::OnDisable() { Stop(); }

void Animation::Advance(float dt, std::vector<PendingEvent>& events) {
  if (!playback_.playing) return;
  if (State* s = FindState(currentName_)) playback_.speed = s->speed;
  Step(playback_, dt, events);
}

}  // namespace engine
