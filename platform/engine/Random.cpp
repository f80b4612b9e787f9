#include "platform/engine/Random.h"

#include <algorithm>

namespace engine {
namespace {

// splitmix64 spreads one seed over the four state words (the seeding its authors recommend).
std::uint64_t SplitMix64(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

Random::State Seeded(std::uint32_t seed) {
  std::uint64_t x = seed;
  Random::State s{};
  for (int i = 0; i < 4; i += 2) {
    const std::uint64_t v = SplitMix64(x);
    s[i] = static_cast<std::uint32_t>(v);
    s[i + 1] = static_cast<std::uint32_t>(v >> 32);
  }
  return s;
}

// A fixed default so that a program that never seeds still behaves the same on every run.
Random::State g_state = Seeded(0);

constexpr std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

// xoshiro128**
std::uint32_t Next() {
  Random::State& s = g_state;
  const std::uint32_t result = Rotl(s[1] * 5, 7) * 9;
  const std::uint32_t t = s[1] << 9;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 11);
  return result;
}

}  // namespace

void Random::InitState(std::uint32_t seed) { g_state = Seeded(seed); }

Random::State Random::state() { return g_state; }

void Random::SetState(const State& s) {
  // An all-zero state would only ever yield zeros.
  if (s == State{}) {
    g_state = Seeded(0);
    return;
  }
  g_state = s;
}

std::uint32_t Random::NextUInt() { return Next(); }

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const auto span = static_cast<std::uint32_t>(std::int64_t(maxExclusive) - std::int64_t(minInclusive));
  return static_cast<int>(std::int64_t(minInclusive) + Below(span, Next));
}

float Random::value() { return UnitFromStep(Below(kUnitSteps + 1, Next)); }

float Random::Range(float minInclusive, float maxInclusive) {
  const float t = value();
  if (t >= 1.0f) return maxInclusive;
  // In double so that wide ranges neither overflow nor round past the ends.
  const double v = double(minInclusive) + (double(maxInclusive) - double(minInclusive)) * double(t);
  const float lo = std::min(minInclusive, maxInclusive);
  const float hi = std::max(minInclusive, maxInclusive);
  return std::clamp(static_cast<float>(v), lo, hi);
}

Vec2 Random::insideUnitCircle() {
  // Rejection from the square: uniform over the disc, and the same draws on every platform.
  for (;;) {
    const float x = Range(-1.0f, 1.0f);
    const float y = Range(-1.0f, 1.0f);
    if (x * x + y * y <= 1.0f) return {x, y};
  }
}

}  // namespace engine
