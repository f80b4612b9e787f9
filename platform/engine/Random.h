#pragma once
// The one random source of the game. Seedable, and the same sequence on every compiler and
// platform: a fixed generator (xoshiro128**) with our own unbiased mappings, so a seed plus the
// player's moves always replays the same board.
#include <array>
#include <cstdint>

#include "platform/engine/Math.h"

namespace engine {

class Random {
 public:
  // The generator's whole state; save and restore it to replay from a point.
  using State = std::array<std::uint32_t, 4>;

  static void InitState(std::uint32_t seed);
  static State state();
  static void SetState(const State& s);

  // Uniform in [minInclusive, maxExclusive); min when max <= min.
  static int Range(int minInclusive, int maxExclusive);
  // Uniform in [minInclusive, maxInclusive], both ends included.
  static float Range(float minInclusive, float maxInclusive);
  // Uniform in [0, 1], both ends included.
  static float value();
  // Uniform over the unit disc (radius <= 1).
  static Vec2 insideUnitCircle();

  // The raw 32-bit output (advances the state).
  static std::uint32_t NextUInt();

  // The mappings, exposed so their ends can be checked without hunting for a lucky seed.
  // An integer in [0, bound) from 32-bit draws, without modulo bias (draw is called again on
  // rejection). bound 0 means the full 32-bit range.
  template <class Draw>
  static std::uint32_t Below(std::uint32_t bound, Draw&& draw) {
    if (bound == 0) return draw();
    // Lemire's multiply-and-reject: exact for every bound.
    std::uint64_t m = std::uint64_t(draw()) * bound;
    auto low = static_cast<std::uint32_t>(m);
    if (low < bound) {
      const std::uint32_t threshold = (0u - bound) % bound;
      while (low < threshold) {
        m = std::uint64_t(draw()) * bound;
        low = static_cast<std::uint32_t>(m);
      }
    }
    return static_cast<std::uint32_t>(m >> 32);
  }
  // Steps of value(): value() is k / kUnitSteps for k uniform in [0, kUnitSteps].
  static constexpr std::uint32_t kUnitSteps = 1u << 24;
  static constexpr float UnitFromStep(std::uint32_t k) {
    return static_cast<float>(k) / static_cast<float>(kUnitSteps);
  }
};

}  // namespace engine
