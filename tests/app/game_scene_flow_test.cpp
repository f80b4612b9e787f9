// The game scene's flow: what it does when the map chooses a level.
#include <gtest/gtest.h>

#include "progress/ProgressFixture.h"
#include "ui/popups/PopupSupport.h"

namespace quince::test {
namespace {

TEST_F(ProgressTest, AChosenLevelOpensItsPopupUnlessAShopIsOpen) {
  Build();
  popup_support::Global("GemsShop")->SetActive(true);
  map().levelChosen.Raise(1);
  EXPECT_FALSE(Shown("MenuPlay"));
  EXPECT_EQ(engine::PlayerPrefs::GetInt("OpenLevel", 0), 0);
  popup_support::Global("GemsShop")->SetActive(false);
  map().levelChosen.Raise(1);
  EXPECT_TRUE(Shown("MenuPlay"));
  EXPECT_EQ(engine::PlayerPrefs::GetInt("OpenLevel", 0), 1);
  EXPECT_EQ(lm->currentLevel, 1);
}

// The session is handed the level chosen; the preference is the saved copy, not the way there.
TEST_F(ProgressTest, TheChosenLevelReachesTheSessionAndIsSaved) {
  Build();
  map().levelChosen.Raise(3);
  EXPECT_EQ(lm->currentLevel, 3);
  EXPECT_TRUE(lm->levelLoaded);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("OpenLevel", 0), 3);
}

}  // namespace
}  // namespace quince::test
