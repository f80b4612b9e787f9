#include "app/GameScene.h"

#include <ostream>

#include <memory>

#include "app/GameSceneFlow.h"
#include "levels/LevelFile.h"
#include "session/LevelManager.h"
#include "platform/sdl/Offscreen.h"
#include "levels/TargetObject.h"
#include "platform/engine/Files.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "session/ScenarioRunner.h"
#include "ui/LevelScene.h"

namespace quince::app {

void RegisterGameScene(std::optional<int> startLevel) {
  engine::SceneManager::RegisterScene(2, "game", [startLevel] {
    LevelManager* session = BuildLevelScene();
    AddSceneFlowObjects(*session);
    if (startLevel) AddLevelRequest(*startLevel);
  });
}

bool CheckLevel(int n, std::string& why) {
  const auto text = engine::Resources::LoadText(LevelTextResource(n));
  if (!text) {
    why = LevelTextFile(n) + ": there is no such level";
    return false;
  }
  LevelFields fields;
  if (auto parsed = ParseLevelText(*text, fields, LevelTextFile(n)); parsed.error) {
    why = parsed.error->Message();
    return false;
  }
  LevelError error;
  if (!Quince::Scripts::Targets::TargetLevel::Load(n, error)) {
    why = error.Message();
    return false;
  }
  return true;
}

int RunSim(const std::string& path, const std::string& screenshot, std::ostream& out, std::ostream& err) {
  const auto text = engine::ReadFile(path);
  if (!text) {
    err << "quince sim: cannot read " << path << "\n";
    return 2;
  }
  std::string error;
  const auto scenario = ParseScenario(*text, path, error);
  if (!scenario) {
    err << "quince sim: " << error << "\n";
    return 2;
  }
  std::unique_ptr<sdl::OffscreenRenderer> shot;
  std::string shotError;
  bool shotWritten = false;
  if (!screenshot.empty()) {
    shot = std::make_unique<sdl::OffscreenRenderer>(540, 960);
    if (!shot->ok()) {
      err << "quince sim: cannot make an off-screen picture: " << shot->error() << "\n";
      return 1;
    }
  }
  const ScenarioOutcome outcome = RunScenario(*scenario, [&] {
    if (!shot) return;
    shot->Render();
    shotWritten = shot->SavePng(screenshot, shotError);
  });
  if (outcome.status != 0) {
    err << "quince sim: " << outcome.error << "\n";
    return outcome.status;
  }
  if (shot && !shotWritten) {
    err << "quince sim: " << screenshot << " was not written: " << shotError << "\n";
    return 1;
  }
  out << outcome.result.dump(2) << "\n";
  return 0;
}

}  // namespace quince::app
