// The game scene's social objects as the program adds them: the level popup's best-score bar
// with the way to the friends' scores, and what Share tells.
#include <gtest/gtest.h>

#include "app/SocialObjects.h"
#include "session/SessionFixture.h"
#include "ui/PressElement.h"
#include "ui/popups/PopupSupport.h"

namespace quince::test {
namespace {

class SocialObjectsTest : public SessionTest {
 protected:
  void SetUp() override {
    Build();
    app::AddSocialObjects(*lm);
    StepFrames(2);
  }
};

TEST_F(SocialObjectsTest, TheLevelPopupsBestScoreBarIsOnScreenAndOpensTheFriendsScores) {
  for (UScores& s : record().Uscore)
    if (s.level == 1) s.score = 2500;
  engine::PlayerPrefs::SetInt("OpenLevel", 1);
  lm->LoadLevel(1);
  popup_support::Global("MenuPlay")->SetActive(true);
  StepSeconds(0.5);
  const auto labels = ui::ShownLabels();
  auto shown = [&](const std::string& path) {
    for (const auto& [p, text] : labels)
      if (p == path) return text;
    return std::string("(not shown)");
  };
  EXPECT_EQ(shown("CanvasGlobal/MenuPlay/Image/Scores/Slot/Score"), "2500");
  std::string why;
  ASSERT_TRUE(ui::Press("CanvasGlobal/MenuPlay/Image/Scores/Friends", [this] { StepFrames(1); }, why)) << why;
  StepFrames(1);
  // Over the level popup, not under it.
  EXPECT_TRUE(ui::PressableAt("CanvasGlobal/Leadboard/Panel/Close", why)) << why;
}

TEST_F(SocialObjectsTest, ShareTellsThePlayersBestScoresAddedUp) {
  EXPECT_EQ(app::TotalBestScore(nullptr), 0);
  EXPECT_EQ(app::TotalBestScore(lm->cloud.get()), 0);
  int level = 0;
  for (UScores& s : record().Uscore) s.score = ++level <= 2 ? 1000 * level : 0;
  EXPECT_EQ(app::TotalBestScore(lm->cloud.get()), 3000);
}

}  // namespace
}  // namespace quince::test
