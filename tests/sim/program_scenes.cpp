// The program's own scenes, sign-in services and game-scene extras, as `quince sim` has them (for
// scenarios that start in the main menu, and game scenes as the program builds them).
#include <gtest/gtest.h>

#include "app/AccountScreen.h"
#include "app/GameScene.h"
#include "app/Scenes.h"
#include "sim/ScenarioRunner.h"
#include "ProgramScenes.h"
#include "ui/AdCalls.h"

namespace quince::test {

quince::app::RunObjects& ProgramRun() {
  static quince::app::RunObjects run;
  return run;
}

}  // namespace quince::test

namespace {

class ProgramScenes : public ::testing::Environment {
 public:
  void SetUp() override {
    quince::app::RunObjects& run = quince::test::ProgramRun();
    quince::app::RegisterScenes(run);
    quince::app::InstallAccountServices();
    SetScenarioSceneExtras(quince::app::AddGameSceneObjects);
    SetScenarioKeptObjects(&run.banks, &run.ads, &run.record);
    ad_calls::Use(&run.ads);
  }
};

const auto* const kScenes = ::testing::AddGlobalTestEnvironment(new ProgramScenes);

}  // namespace
