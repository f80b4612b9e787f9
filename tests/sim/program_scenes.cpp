// The program's own scenes, sign-in services and game-scene extras, as `quince sim` has them (for
// scenarios that start in the main menu, and game scenes as the program builds them).
#include <gtest/gtest.h>

#include "app/AccountScreen.h"
#include "app/GameScene.h"
#include "app/Scenes.h"
#include "audio/AudioBanks.h"
#include "sim/ScenarioRunner.h"

namespace {

class ProgramScenes : public ::testing::Environment {
 public:
  void SetUp() override {
    quince::app::RegisterScenes(banks_);
    quince::app::InstallAccountServices();
    SetScenarioSceneExtras(quince::app::AddGameSceneObjects);
    SetScenarioBanks(&banks_);
  }

 private:
  AudioBanks banks_;
};

const auto* const kScenes = ::testing::AddGlobalTestEnvironment(new ProgramScenes);

}  // namespace
