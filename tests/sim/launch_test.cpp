// The program as a player starts it: the start screen, the menu, the menu's Play, the map. The map
// must answer the finger there as it does when the game scene is opened on its own.
#include <gtest/gtest.h>

#include "app/GameScene.h"
#include "app/Scenes.h"
#include "map/LevelsMap.h"
#include "map/MapCamera.h"
#include "platform/engine/Camera.h"
#include "session/LevelManager.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Screen.h"
#include "sdk/CloudTestSupport.h"
#include "ui/PressElement.h"
#include "ProgramScenes.h"

namespace quince::test {
namespace {

using engine::Camera;

class LaunchTest : public CloudTest {
 protected:
  LaunchTest() {
    engine::Screen::SetResolution(540, 960);
    app::RegisterGameScene(ProgramRun(), std::nullopt);
  }
  ~LaunchTest() override { engine::Engine::Reset(); }

  static int MainCameras() {
    int n = 0;
    for (const Camera* c : Camera::all())
      if (c->gameObject() && !c->destroyPending() && c->gameObject()->CompareTag("MainCamera")) ++n;
    return n;
  }
  static LevelsMap* Map() {
    LevelManager* session = LevelManager::THIS.get();
    return session && session->LevelsMap ? session->LevelsMap->GetComponent<LevelsMap>() : nullptr;
  }
  static bool MapShown() {
    LevelsMap* map = Map();
    return map && map->gameObject()->activeInHierarchy();
  }
};

TEST_F(LaunchTest, AfterTheMenusPlayTheMapFollowsADragThroughTheCameraThatDraws) {
  engine::SceneManager::LoadScene(app::kStartScene);
  ASSERT_TRUE(StepUntil([] { return engine::SceneManager::GetActiveScene().buildIndex == app::kMenuScene; }, 20));
  StepSeconds(1.5);
  std::string why;
  ASSERT_TRUE(ui::Press("Canvas/PlayHolder/Play", [this] { StepFrames(1); }, why)) << why;
  ASSERT_TRUE(StepUntil(MapShown, 20));
  StepSeconds(1);

  // One camera is left to draw, and it is the one the map moves.
  EXPECT_EQ(MainCameras(), 1);
  MapCamera* control = Map()->mapCamera.get();
  ASSERT_NE(control, nullptr);
  ASSERT_EQ(Camera::main(), control->Camera.get());
  EXPECT_FALSE(LogContains("main cameras"));

  // A finger dragged down the screen moves the view up the map.
  const float before = Camera::main()->transform().position().y;
  PointerDown({270, 300});
  for (int i = 1; i <= 10; ++i) PointerMove({270, 300.0f - 30 * i});
  PointerUp({270, 0});
  StepSeconds(1);
  EXPECT_GT(Camera::main()->transform().position().y, before + 3);
}

}  // namespace
}  // namespace quince::test
