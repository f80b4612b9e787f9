#pragma once
// The game scene with its flow on a wall clock the test moves, with helpers for the map: a node's
// screen point, showing the map afresh, a restart on the same data folder.
#include <chrono>

#include "app/GameSceneFlow.h"

#include "map/LevelsMap.h"
#include "map/MapCamera.h"
#include "map/WaypointsMover.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Screen.h"
#include "platform/engine/WallClock.h"
#include "progress/LivesRefillLabel.h"
#include "session/SessionFixture.h"

namespace quince::test {

class ProgressTest : public SessionTest {
 protected:
  ProgressTest() {
    engine::Screen::SetResolution(540, 960);
    // A Wednesday noon in winter, far from a clock change.
    engine::WallClock::SetFixed(std::chrono::sys_days{std::chrono::year{2026} / 1 / 14} + std::chrono::hours(12));
  }
  ~ProgressTest() override { engine::WallClock::UseSystem(); }

  // The scene as the game has it: with the flow that opens a chosen level and shows payouts.
  LevelManager& Build(bool testRecord = true, bool withAudio = false) {
    SessionTest::Build(testRecord, withAudio);
    app::InstallGameSceneFlow(*lm);
    return *lm;
  }

  static void Advance(std::chrono::seconds s) { engine::WallClock::Advance(s); }

  LevelsMap& map() { return *lm->LevelsMap->GetComponent<LevelsMap>(); }
  MapLevel& node(int n) { return *map().GetLevel(n); }
  engine::Vec2 ScreenOfNode(int n) {
    return engine::Camera::main()->WorldToScreenPoint(node(n).transform().position()).xy();
  }
  LivesRefillLabel& refillLabel() {
    return *map().gameObject()->transform().Find("MapCanvas/TopBar/Timer")->gameObject()->GetComponent<LivesRefillLabel>();
  }
  std::string refillText() { return refillLabel().text->text; }
  // Hides and shows the map, as returning to it from a level does.
  void ShowMapAgain() {
    lm->LevelsMap->SetActive(false);
    lm->LevelsMap->SetActive(true);
    StepFrames(1);
  }
  // Quits the game (it saves), lets `away` pass, and starts it again on the same data folder.
  void Restart(std::chrono::seconds away = {}) {
    engine::Engine::Get().SendApplicationQuit();
    engine::Engine::Reset();
    engine::PlayerPrefs::Reload();
    Advance(away);
    Build(false);
    StepFrames(1);
  }
  // A new player on a clean data folder.
  void Forget() {
    engine::Engine::Reset();
    std::filesystem::remove(dataDir / "myFile.txt");
    std::filesystem::remove(dataDir / "prefs.json");
    engine::PlayerPrefs::Reload();
  }
};

}  // namespace quince::test
