#pragma once
// Simple particle systems: bursts and a steady rate of particles that fly out from the object,
// fade and shrink over their lifetime. Simulated in game time in world space after Update.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/render/Sprite.h"

namespace render {

class ParticleSystem : public engine::Behaviour {
 public:
  struct Burst {
    float time = 0;  // seconds after Play
    int count = 10;
  };
  struct Particle {
    engine::Vec3 position, velocity;
    float age = 0, lifetime = 1, size = 0.2f, rotation = 0;
    engine::Color color;
  };

  ParticleSystem();
  ~ParticleSystem() override;

  // Settings, in world units and seconds.
  engine::Color startColor = engine::Color::White();
  float startLifetime = 1.0f;
  float startSpeed = 3.0f;
  float startSpeedSpread = 0.5f;  // each particle's speed varies by up to this fraction
  float startSize = 0.25f;
  float endSizeFactor = 0.3f;     // size at the end of life, as a fraction of the start size
  bool fadeOut = true;
  float gravity = 0.0f;           // downward acceleration
  float shapeRadius = 0.0f;       // particles start anywhere within this distance of the object
  float duration = 1.0f;
  bool loop = false;
  bool playOnAwake = true;
  float rateOverTime = 0.0f;      // particles per second while playing
  std::vector<Burst> bursts{{0.0f, 20}};
  int maxParticles = 500;
  SpritePtr sprite;               // null: a soft dot
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;

  void Play();
  // Stops emitting; particles already out live on unless clear is set.
  void Stop(bool clear = false);
  void Clear() { particles_.clear(); }
  void Emit(int count);
  bool isPlaying() const { return playing_; }
  // Emitting, or particles still alive.
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  float time() const { return time_; }

  void Awake() override;
  // One step of dt game seconds (the particle system does this every frame).
  void Simulate(float dt);

  static const std::vector<ParticleSystem*>& all();
  static void SimulateAll();

 private:
  float Random01();
  std::size_t rosterSlot_ = 0;
  bool playing_ = false;
  float time_ = 0;
  float emitCarry_ = 0;
  std::size_t nextBurst_ = 0;
  std::uint32_t seed_;
  std::vector<Particle> particles_;
};

}  // namespace render
