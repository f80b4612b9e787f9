/*
 * Checks the conversion between screen pixels and world units for an orthographic camera, and how
 * the main camera is chosen. The visible height comes from the camera's size and the width from
 * the screen's shape, so each test starts from a known resolution.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "support/EngineTest.h"

namespace {
using namespace engine;

class CameraTest : public quince::test::EngineTest {
 protected:
  void SetUp() override { Screen::SetResolution(540, 960); }
  void TearDown() override { Screen::SetResolution(540, 960); }
  // The size is half the visible height in world units. The tag is set before the camera is added.
  Camera* MakeCamera(const char* name, Vec3 at, float size, bool main = true) {
    GameObject* go = GameObject::Create(name);
    if (main) go->SetTag("MainCamera");
    go->transform().SetPosition(at);
    auto* c = go->AddComponent<Camera>();
    c->orthographicSize = size;
    return c;
  }
};

TEST_F(CameraTest, ScreenAndWorldPointsMapBothWays) {
  Camera* cam = MakeCamera("Main Camera", {2, -1, -15}, 4.8f);
  // 960 px cover 9.6 units: 100 px a unit; the screen's centre is the camera's position.
  struct Case {
    Vec3 screen, world;
  } cases[] = {
      {{270, 480, 15}, {2, -1, 0}},
      {{0, 0, 15}, {2 - 2.7f, -1 - 4.8f, 0}},
      {{540, 960, 15}, {2 + 2.7f, -1 + 4.8f, 0}},
      {{370, 430, 10}, {3, -1.5f, -5}},
  };
  for (const Case& c : cases) {
    const Vec3 w = cam->ScreenToWorldPoint(c.screen);
    EXPECT_NEAR(w.x, c.world.x, 1e-4f);
    EXPECT_NEAR(w.y, c.world.y, 1e-4f);
    EXPECT_NEAR(w.z, c.world.z, 1e-4f);
    const Vec3 s = cam->WorldToScreenPoint(c.world);
    EXPECT_NEAR(s.x, c.screen.x, 1e-3f);
    EXPECT_NEAR(s.y, c.screen.y, 1e-3f);
    EXPECT_NEAR(s.z, c.screen.z, 1e-4f);
  }
  const Rect view = cam->ViewRect();
  EXPECT_NEAR(view.width, 5.4f, 1e-4f);
  EXPECT_NEAR(view.height, 9.6f, 1e-4f);
}

TEST_F(CameraTest, WidthFollowsTheScreenShape) {
  Camera* cam = MakeCamera("Main Camera", {0, 0, -15}, 8.0f);
  Screen::SetResolution(1080, 2340);
  // The right edge lies half a width from the centre: 8 · 1080 / 2340, about 3.69.
  EXPECT_NEAR(cam->ScreenToWorldPoint({1080, 1170, 0}).x, 8.0f * 1080 / 2340, 1e-4f);
  EXPECT_NEAR(cam->ScreenToWorldPoint({540, 2340, 0}).y, 8.0f, 1e-4f);
}

// With no visible height, pixels per unit would be a division by zero.
TEST_F(CameraTest, ZeroSizeStaysFinite) {
  Camera* cam = MakeCamera("Main Camera", {0, 0, -15}, 0.0f);
  const Vec3 s = cam->WorldToScreenPoint({1, 1, 0});
  EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
}

// The tag is a preference, not a condition: any enabled camera on an active object will do, and
// null means none is left.
TEST_F(CameraTest, MainPrefersTheTaggedEnabledCamera) {
  Camera* other = MakeCamera("Other", {}, 5, false);
  EXPECT_EQ(Camera::main(), other);  // the only one
  Camera* tagged = MakeCamera("Main Camera", {}, 5);
  EXPECT_EQ(Camera::main(), tagged);
  tagged->SetEnabled(false);
  EXPECT_EQ(Camera::main(), other);
  other->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  tagged->SetEnabled(true);
  Destroy(tagged->gameObject());
  StepFrames(1);
  EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
