/*
 * Checks collider point queries and the motion of bodies through the engine's public calls. Point
 * queries are asked straight after a transform, size or enabled flag changes, with no frame
 * between, so they must read the current state. Bodies move only in physics steps, so those tests
 * advance time first and then compare with arithmetic done here. Gravity and the time scale are
 * static settings shared by whatever is in the scene.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/Physics2D.h"
#include "support/EngineTest.h"

namespace quince::test {
namespace {
using namespace engine;

class Physics : public EngineTest {};

// The position is local: with a parent it is scaled, turned and moved by that parent, and without
// one it is the world position.
GameObject* Piece(const char* name, Vec3 at, Transform* parent = nullptr) {
  auto* go = GameObject::Create(name, parent);
  go->transform().SetLocalPosition(at);
  return go;
}

TEST_F(Physics, PointQueryPrefersTheNearestThenTheLatestAndSkipsHiddenOnes) {
  auto* cell = Piece("cell", {0, 0, 0});
  cell->AddComponent<BoxCollider2D>();
  auto* item = Piece("item", {0, 0, -0.2f});  // toward the viewer
  auto* itemBox = item->AddComponent<BoxCollider2D>();
  auto* late = Piece("late", {0, 0, 0});
  auto* lateBox = late->AddComponent<BoxCollider2D>();

  // The item wins on depth although late was created after it. Between cell and late, both at z 0,
  // the later one comes first, as the full list below shows.
  EXPECT_EQ(Physics2D::OverlapPoint({0.4f, -0.4f}), itemBox);
  EXPECT_EQ(Physics2D::OverlapPointAll({0.1f, 0.1f}),
            (std::vector<Collider2D*>{itemBox, lateBox, cell->GetComponent<Collider2D>()}));
  EXPECT_EQ(Physics2D::OverlapPoint({0.6f, 0}), nullptr);

  // From here the front collider is taken away in a different way each time, by disabling it,
  // hiding its object or masking out its layer, and the next one behind must answer.
  itemBox->SetEnabled(false);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), lateBox);
  late->SetActive(false);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), cell->GetComponent<Collider2D>());
  cell->layer = 5;
  // The mask has every bit set except bit 5, the cell's layer.
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, ~(1 << 5)), nullptr);
  Destroy(cell);
  StepFrames(1);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
}

TEST_F(Physics, HitAreasFollowOffsetScaleAndParents) {
  auto* board = Piece("GameField", {10, 0, 0});
  board->transform().SetLocalScale({2, 2, 1});
  auto* box = Piece("box", {1, 1, 0}, &board->transform())->AddComponent<BoxCollider2D>();
  box->size = {1, 0.5f};
  box->offset = {0.5f, 0};
  // The centre lands at 10 + 2 * -2 = 6 on the x axis with a radius of 1, so 0.9 above it hits and
  // 1.1 misses.
  auto* circle = Piece("circle", {-2, 0, 0}, &board->transform())->AddComponent<CircleCollider2D>();
  circle->radius = 0.5f;
  auto* turned = Piece("turned", {0, -5, 0})->AddComponent<BoxCollider2D>();
  turned->size = {2, 0.2f};
  // Turned upright, the 2 by 0.2 box spans y from -6 to -4 and x from -0.1 to 0.1.
  turned->transform().SetLocalRotation(90);

  struct Case {
    Vec2 point;
    Collider2D* expected;
  } cases[] = {
      {{13, 2}, box},          // box centre: (10 + 2·(1 + 0.5), 2)
      {{13.9f, 2.4f}, box},    // inside the scaled 2 × 1 area
      {{14.1f, 2}, nullptr},   // past its right edge
      {{12.1f, 2}, box},       // the offset moved the left edge to 12
      {{11.9f, 2}, nullptr},
      {{6, 0.9f}, circle},     // radius 0.5 scaled by 2
      {{6, 1.1f}, nullptr},
      {{0, -4.05f}, turned},   // long axis now vertical
      {{0.5f, -5}, nullptr},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Physics2D::OverlapPoint(c.point), c.expected) << c.point.x << ", " << c.point.y;

  // With an x scale of 0 the box's centre falls exactly on (10, 2), the point asked for. Mapping
  // that point back into the box would divide by zero, so this case needs its own answer.
  board->transform().SetLocalScale({0, 2, 1});  // squashed flat: covers nothing
  EXPECT_EQ(Physics2D::OverlapPoint({10, 2}), nullptr);
}

TEST_F(Physics, APushedBodyRisesAndFallsStepByStep) {
  auto* brick = Piece("brick", {0, 0, 0});
  auto* body = brick->AddComponent<Rigidbody2D>();
  body->AddForce({0, 3}, ForceMode2D::Impulse);
  body->AddTorque(90, ForceMode2D::Impulse);
  // An impulse changes the velocity at once, before any physics step has run.
  EXPECT_EQ(body->velocity, Vec2(0, 3));

  // The same recurrence in the same float steps.
  const float dt = Time::fixedDeltaTime();
  float v = 3, y = 0, w = 90, angle = 0, top = 0;
  long steps = 0;
  // The order matters: velocity changes first and the new velocity moves the body, with damping
  // applied before the turn. Steps are kept between calls, so the second replay carries on from
  // the first.
  auto replay = [&](long upTo) {
    for (; steps < upTo; ++steps) {
      v = v + (-9.81f) * dt;
      y += v * dt;
      w /= 1.0f + 0.05f * dt;
      angle += w * dt;
      top = std::max(top, y);
    }
  };
  StepSeconds(0.2);
  replay(Time::fixedStepCount());
  EXPECT_EQ(steps, 10);
  EXPECT_FLOAT_EQ(brick->transform().position().y, y);
  EXPECT_FLOAT_EQ(body->velocity.y, v);
  EXPECT_FLOAT_EQ(brick->transform().rotation(), angle);
  // Ten steps give 3 * 0.2 - 9.81 * 0.0004 * 55, about 0.384, so the brick is clearly on its way
  // up.
  EXPECT_GT(y, 0.35f);

  StepSeconds(1.0);
  replay(Time::fixedStepCount());
  EXPECT_FLOAT_EQ(brick->transform().position().y, y);
  EXPECT_LT(y, 0);                // came back down past its start
  EXPECT_NEAR(top, 9 / (2 * 9.81f) - 3 * dt / 2, 2e-3f);  // v²/2g, less half a step of rise
}

TEST_F(Physics, ForcesActForOneStepInTheBodysOwnFrameAndNothingMovesWhilePaused) {
  Physics2D::gravity = {0, -9.81f};
  auto* go = Piece("layer", {1, 1, 0});
  go->transform().SetLocalRotation(90);
  auto* body = go->AddComponent<Rigidbody2D>();
  body->gravityScale = 0;
  body->mass = 2;
  body->AddRelativeForce({100, 0});  // its x now points up
  // At time scale 0 no physics step runs, so the force added above must wait, neither acting nor
  // getting lost.
  Time::SetTimeScale(0);
  StepSeconds(1);
  EXPECT_EQ(go->transform().position(), Vec3(1, 1, 0));
  EXPECT_EQ(body->velocity, Vec2(0, 0));

  Time::SetTimeScale(1);
  StepSeconds(0.02);
  ASSERT_EQ(Time::fixedStepCount(), 1);
  EXPECT_NEAR(body->velocity.x, 0, 1e-5f);
  // Force 100 on mass 2 for one step of 0.02 s adds a velocity of 1. Gravity is off for this body,
  // so nothing else contributes.
  EXPECT_FLOAT_EQ(body->velocity.y, 100.0f / 2 * 0.02f);
  StepSeconds(0.1);
  EXPECT_FLOAT_EQ(body->velocity.y, 1);  // the force did not repeat

  auto* kinematic = Piece("k", {0, 0, 0})->AddComponent<Rigidbody2D>();
  kinematic->isKinematic = true;
  kinematic->velocity = {1, 0};
  kinematic->AddForce({0, 50});
  StepSeconds(0.1);
  // The tolerance allows for one step more or less, which is 0.02 at this speed. The force must
  // leave y at exactly 0.
  EXPECT_NEAR(kinematic->transform().position().x, 0.1f, 0.021f);
  EXPECT_EQ(kinematic->transform().position().y, 0);
}

}  // namespace
}  // namespace quince::test
