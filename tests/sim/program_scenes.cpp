// The program's own scenes and sign-in services, as `quince sim` has them, for scenarios that
// start in the main menu.
#include <gtest/gtest.h>

#include "app/AccountScreen.h"
#include "app/Scenes.h"

namespace {

class ProgramScenes : public ::testing::Environment {
 public:
  void SetUp() override {
    quince::app::RegisterScenes();
    quince::app::InstallAccountServices();
  }
};

const auto* const kScenes = ::testing::AddGlobalTestEnvironment(new ProgramScenes);

}  // namespace
