/*
 * Simulates particle effects on the CPU. Constructing the first system registers a step in the
 * engine's animation phase, which advances each active system by the frame's time. A step ages and
 * moves the particles already out, drops the expired ones, then emits new ones while the system is
 * playing.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Roster.h"

namespace render {
using engine::Vec3;

namespace {
engine::Roster<ParticleSystem>& Systems() {
  // Never freed: components still unregister from it while the program exits.
  static auto* s = new engine::Roster<ParticleSystem>();
  return *s;
}
void InstallOnce() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  engine::Engine::Get().AddSystem(
      engine::Phase::Animation, [] { ParticleSystem::SimulateAll(); },
      [] {
        for (const ParticleSystem* p : ParticleSystem::all())
          if (p->isActiveAndEnabled() && p->IsAlive()) return true;
        return false;
      });
}
}  // namespace

ParticleSystem::ParticleSystem() {
  // Particles have their own sequence so effects never shift the game's random numbers.
  static std::uint32_t counter = 0x9E3779B9u;
  // Each system gets the next value of a sequence with a fixed start, so seeds repeat from run to
  // run when systems are created in the same order.
  counter = counter * 1664525u + 1013904223u;
  seed_ = counter;
  Systems().Add(this, rosterSlot_);
  InstallOnce();
}

ParticleSystem::~ParticleSystem() { Systems().Remove(this, rosterSlot_); }

const std::vector<ParticleSystem*>& ParticleSystem::all() { return Systems().items(); }

void ParticleSystem::SimulateAll() {
  const float dt = engine::Time::deltaTime();
  // A copy: nothing here adds systems, but an effect may be destroyed while we walk.
  for (ParticleSystem* p : std::vector<ParticleSystem*>(all()))
    if (p->isActiveAndEnabled()) p->Simulate(dt);
}

float ParticleSystem::Random01() {
  seed_ ^= seed_ << 13;
  seed_ ^= seed_ >> 17;
  seed_ ^= seed_ << 5;
  // The top 24 bits over 2^24 fit a float exactly, so the result is at least 0 and stays below 1.
  return (seed_ >> 8) / 16777216.0f;
}

void ParticleSystem::Awake() {
  if (playOnAwake) Play();
}

// Restarts the clock and the bursts, even in mid-play; particles already out are kept.
void ParticleSystem::Play() {
  playing_ = true;
  time_ = 0;
  emitCarry_ = 0;
  nextBurst_ = 0;
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  if (clear) particles_.clear();
}

void ParticleSystem::Emit(int count) {
  const Vec3 origin = gameObject() ? transform().position() : Vec3{};
  // At maxParticles the rest of the request is dropped, not saved for later.
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
    Particle p;
    const float angle = Random01() * 2.0f * engine::Mathf::PI;
    const Vec3 dir{std::cos(angle), std::sin(angle), 0};
    // The square root spreads particles evenly over the disc: a quarter of them land within half
    // the radius, which is a quarter of the area.
    p.position = origin + dir * (shapeRadius * std::sqrt(Random01()));
    // With speed 3 and spread 0.5 this ranges from 1.5 to 4.5.
    const float speed = startSpeed * (1.0f + startSpeedSpread * (Random01() * 2 - 1));
    p.velocity = dir * speed;
    p.lifetime = std::max(startLifetime, 0.001f);
    p.size = startSize;
    p.rotation = Random01() * 360.0f;
    p.color = startColor;
    particles_.push_back(p);
  }
}

// Bursts must be listed in order of time, since the walk through them stops at the first one not
// yet due.
void ParticleSystem::Simulate(float dt) {
  if (dt < 0) dt = 0;
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y -= gravity * dt;
    p.position += p.velocity * dt;
  }
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& p) { return p.age >= p.lifetime; }),
                   particles_.end());
  // A stopped system still gets this far, so its remaining particles live out their time.
  if (!playing_) return;
  // Emission runs over [time_, time_ + dt]: bursts at their times, and the rate's share.
  const float end = time_ + dt;
  while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= end) Emit(bursts[nextBurst_++].count);
  // The fraction is carried between steps: at 30 a second and steps of 0.02, the first adds 0.6
  // and emits none, the second reaches 1.2, emits one and keeps 0.2.
  emitCarry_ += rateOverTime * dt;
  const int n = static_cast<int>(emitCarry_);
  emitCarry_ -= n;
  Emit(n);
  time_ = end;
  if (time_ >= duration) {
    if (loop) {
      // Keeps the overshoot so loops do not drift: 1.01 with a duration of 1 restarts at 0.01.
      time_ = std::fmod(time_, std::max(duration, 0.001f));
      nextBurst_ = 0;
    } else {
      playing_ = false;
    }
  }
}

}  // namespace render
