#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "platform/engine/Random.h"

using engine::Random;

namespace {

std::vector<float> Draws(std::uint32_t seed) {
  Random::InitState(seed);
  std::vector<float> out;
  for (int i = 0; i < 20; ++i) {
    out.push_back(static_cast<float>(Random::Range(0, 1000)));
    out.push_back(Random::Range(-3.0f, 7.0f));
    out.push_back(Random::value());
    const auto p = Random::insideUnitCircle();
    out.push_back(p.x);
    out.push_back(p.y);
  }
  return out;
}

// Scripted 32-bit draws for the mappings.
struct Script {
  std::vector<std::uint32_t> values;
  std::size_t next = 0;
  std::uint32_t operator()() { return values.at(next++); }
};

}  // namespace

TEST(Random, SameSeedGivesSameSequence) {
  const auto a = Draws(42);
  const auto b = Draws(42);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, Draws(43));
}

TEST(Random, SaveAndRestoreStateReplays) {
  Random::InitState(7);
  Random::Range(0, 10);
  const Random::State saved = Random::state();
  const int first = Random::Range(0, 1 << 30);
  Random::SetState(saved);
  EXPECT_EQ(Random::Range(0, 1 << 30), first);
}

// The reference outputs of xoshiro128** from state {1, 2, 3, 4}: the generator is the published
// one, so a seed means the same board on every compiler.
TEST(Random, GeneratorMatchesReferenceVector) {
  Random::SetState({1, 2, 3, 4});
  const std::vector<std::uint32_t> expected{11520, 0, 5927040, 70819200, 2031721883, 1637235492};
  std::vector<std::uint32_t> got;
  for (std::size_t i = 0; i < expected.size(); ++i) got.push_back(Random::NextUInt());
  EXPECT_EQ(got, expected);
}

TEST(Random, IntegerRangeExcludesUpperBoundAndReachesTheRest) {
  struct Case {
    int min, max;
  };
  for (Case c : {Case{0, 3}, Case{-2, 2}, Case{1, 2}, Case{30, 200}}) {
    Random::InitState(1);
    std::set<int> seen;
    for (int i = 0; i < 5000; ++i) {
      const int v = Random::Range(c.min, c.max);
      ASSERT_GE(v, c.min);
      ASSERT_LT(v, c.max);
      seen.insert(v);
    }
    EXPECT_EQ(seen.size(), std::size_t(c.max - c.min)) << c.min << ".." << c.max;
  }
  // Empty and reversed ranges give the minimum.
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(5, 3), 5);
  // The widest range neither overflows nor leaves its bounds.
  for (int i = 0; i < 1000; ++i) {
    const int v = Random::Range(INT_MIN, INT_MAX);
    ASSERT_LT(v, INT_MAX);
  }
}

TEST(Random, BoundedMappingIsUnbiasedAtItsEdges) {
  // Lowest and highest draws map to the ends of [0, bound).
  Script lowest{{1u}};
  EXPECT_EQ(Random::Below(3, lowest), 0u);
  Script highest{{0xFFFFFFFFu}};
  EXPECT_EQ(Random::Below(3, highest), 2u);
  // For bound 3, 2^32 mod 3 = 1 draw value would favour 0; it is rejected and drawn again.
  Script rejected{{0u, 0xFFFFFFFFu}};
  EXPECT_EQ(Random::Below(3, rejected), 2u);
  EXPECT_EQ(rejected.next, 2u);
  // A power of two never rejects.
  Script pow2{{0u}};
  EXPECT_EQ(Random::Below(8, pow2), 0u);
  EXPECT_EQ(pow2.next, 1u);
}

TEST(Random, FloatMappingIncludesBothEnds) {
  EXPECT_EQ(Random::UnitFromStep(0), 0.0f);
  EXPECT_EQ(Random::UnitFromStep(Random::kUnitSteps), 1.0f);
  EXPECT_LT(Random::UnitFromStep(Random::kUnitSteps - 1), 1.0f);

  Random::InitState(3);
  for (int i = 0; i < 5000; ++i) {
    const float v = Random::Range(0.02f, 0.07f);
    ASSERT_GE(v, 0.02f);
    ASSERT_LE(v, 0.07f);
    const float r = Random::Range(0.5f, -2.0f);  // reversed bounds stay between them
    ASSERT_GE(r, -2.0f);
    ASSERT_LE(r, 0.5f);
  }
  EXPECT_EQ(Random::Range(1.5f, 1.5f), 1.5f);
}

TEST(Random, DiscPointsAreInsideAndSpreadEvenly) {
  Random::InitState(11);
  const int n = 20000;
  int inner = 0;
  double sumX = 0, sumY = 0;
  for (int i = 0; i < n; ++i) {
    const auto p = Random::insideUnitCircle();
    ASSERT_LE(p.x * p.x + p.y * p.y, 1.0f);
    if (p.x * p.x + p.y * p.y <= 0.25f) ++inner;
    sumX += p.x;
    sumY += p.y;
  }
  // Uniform over the area: a quarter of the points fall within radius 0.5.
  EXPECT_NEAR(double(inner) / n, 0.25, 0.015);
  EXPECT_NEAR(sumX / n, 0.0, 0.02);
  EXPECT_NEAR(sumY / n, 0.0, 0.02);
}
