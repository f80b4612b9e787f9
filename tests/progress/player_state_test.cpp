// Lives, gems and their refill timer, the quit panel: the player object as a
// player meets it.
#include <gtest/gtest.h>

#include "platform/engine/Files.h"
#include "platform/engine/Input.h"
#include "platform/render/Selectable.h"
#include "progress/ProgressFixture.h"
#include "ui/popups/PopupSupport.h"
#include "ui/shop/LifeShop.h"

namespace quince::test {
namespace {
using std::chrono::seconds;

TEST_F(ProgressTest, FirstLaunchSeedsTheRecordAndASecondLaunchKeepsIt) {
  Build(false);
  EXPECT_EQ(Progress().lives(), 5);
  EXPECT_EQ(Progress().gems(), 20);
  EXPECT_EQ(record().ULaunched, "1");
  EXPECT_EQ(record().UMusic, "1");
  EXPECT_EQ(record().USound, "1");
  InitScript::Instance->SpendLife(2);
  InitScript::Instance->SpendGems(5);
  Restart();
  EXPECT_EQ(Progress().lives(), 3);
  EXPECT_EQ(Progress().gems(), 15);
  EXPECT_EQ(record().ULaunched, "1");
}

// The catch-up after the game was closed, with the default 960-second period.
TEST_F(ProgressTest, TimeAwayRefillsLives) {
  struct Case {
    int lives;
    int awaySeconds;
    int livesAfter;
    float timerAfter;  // seconds left, within a frame
  } cases[] = {
      {4, 1200, 5, 0},        // more than the one missing period: full, no timer
      {2, 2000, 3, 960},      // 2000 ≤ 3 × 960: one life and a fresh period
      {3, 300, 3, 960 - 300},  // less than a period: the timer goes on from there
      {0, 5 * 960 + 1, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lives) + " lives, " + std::to_string(c.awaySeconds) + " s away");
    Build(false);
    Progress().SetLivesUnsaved(c.lives);
    Progress().SetRestLifeTimer(0);
    Restart(seconds(c.awaySeconds));
    EXPECT_EQ(Progress().lives(), c.livesAfter);
    EXPECT_NEAR(Progress().restLifeTimer(), c.timerAfter, 0.1f);
    Forget();
  }
}

TEST_F(ProgressTest, LabelFormats) {
  EXPECT_EQ(LivesRefillLabel::TimerText(125.7f, false), "02:05");
  EXPECT_EQ(LivesRefillLabel::TimerText(3725, true), "01:02:05");
  EXPECT_EQ(LivesRefillLabel::TimerText(960, false), "16:00");
  EXPECT_EQ(LivesRefillLabel::TimerText(-3, false), "00:00");
  Build();
  StepFrames(2);
  EXPECT_EQ(refillText(), "   Full");
  EXPECT_EQ(InitScript::Instance->GetLife(), 5);
  EXPECT_FALSE(Progress().ticking());
}

// Five lost levels leave no life; 16 minutes on the map bring one back and the label counts the next.
TEST_F(ProgressTest, LostLivesComeBackOnTheMapAndAfterARestart) {
  Build(false);
  for (int i = 0; i < 5; ++i) InitScript::Instance->SpendLife(1);
  InitScript::Instance->SpendLife(1);
  EXPECT_EQ(Progress().lives(), 0);
  ShowMapAgain();
  StepFrames(1);
  EXPECT_EQ(refillText(), "15:59");
  StepSeconds(16 * 60);
  EXPECT_EQ(Progress().lives(), 1);
  EXPECT_EQ(record().ULives, "1");
  EXPECT_EQ(refillText().substr(0, 2), "15");
  // Closed with 1 life and about 16 minutes left; 17 minutes later the game starts with 2.
  Restart(seconds(17 * 60));
  EXPECT_EQ(Progress().lives(), 2);
  EXPECT_EQ(refillText().substr(0, 2), "15");
}

TEST_F(ProgressTest, ARecordWithDamagedNumbersIsKeptAsideBeforeItIsRepaired) {
  const std::string damaged = R"({"ULauched":"1","ULifes":"lots","UGems":"7","URestLifeTimer":"1e"})";
  engine::WriteFileAtomic(dataDir / "myFile.txt", damaged);
  Build(false);
  EXPECT_EQ(Progress().lives(), 5);
  EXPECT_EQ(Progress().gems(), 7);
  EXPECT_EQ(engine::ReadFile(dataDir / "myFile.txt.corrupt").value_or(""), damaged);
  InitScript::Instance->SpendLife(1);
  EXPECT_NE(engine::ReadFile(dataDir / "myFile.txt").value_or("").find(R"("ULifes":"4")"), std::string::npos);
  EXPECT_TRUE(LogContains("kept as"));
}

// The lives shop shows the refill price and the same timer as the map. The refill is paid in
// gems, so in-app sales being off leave it on sale; with full lives there is nothing to refill.
TEST_F(ProgressTest, TheLivesShopShowsItsPriceAndTheTimer) {
  Build();
  engine::GameObject* shop = engine::GameObject::Create("LiveShop");
  shop->SetActive(false);
  engine::GameObject* image = engine::GameObject::Create("Image", &shop->transform());
  engine::GameObject* buy = engine::GameObject::Create("BuyLife", &image->transform());
  auto* price = engine::GameObject::Create("Price", &buy->transform())->AddComponent<render::Text>();
  auto* message = engine::GameObject::Create("Message", &image->transform())->AddComponent<render::Text>();
  engine::GameObject::Create("Timer", &image->transform());
  LifeShop::AttachTo(shop)->CostIfRefill = 15;
  BindProgressViews(shop, Progress());
  lm->enableInApps = false;
  Progress().SetLivesUnsaved(2);
  ShowMapAgain();
  shop->SetActive(true);
  StepSeconds(2);
  EXPECT_EQ(price->text, "15");
  EXPECT_TRUE(buy->activeSelf());
  auto* timer = image->transform().Find("Timer")->gameObject()->GetComponent<render::Text>();
  EXPECT_EQ(timer->text, refillText());
  EXPECT_NEAR(Progress().restLifeTimer(), 960 - 2, 0.1f) << "one timer, not two";
  EXPECT_EQ(message->text, LifeShop::kRefillMessage);
  // Lives refilled while the shop is open: the refill and the timer go, the message says why.
  InitScript::Instance->RestoreLives();
  StepFrames(1);
  EXPECT_FALSE(buy->activeSelf());
  EXPECT_FALSE(image->transform().Find("Timer")->gameObject()->activeSelf());
  EXPECT_EQ(message->text, LifeShop::kFullMessage);
}

TEST_F(ProgressTest, DamagedExitDateCountsAsNowWithAnError) {
  engine::WriteFileAtomic(dataDir / "myFile.txt",
                          R"({"ULauched":"1","ULifes":"2","UGems":"3","URestLifeTimer":"500","UDateOfExit":"yesterday"})");
  Build(false);
  StepFrames(2);
  EXPECT_TRUE(LogContains("UDateOfExit \"yesterday\" is not a date"));
  EXPECT_EQ(Progress().lives(), 2);
  EXPECT_NEAR(Progress().restLifeTimer(), 500, 0.2f);
}

TEST_F(ProgressTest, GemsAndLivesNeverGoBelowZero) {
  Build();
  InitScript& p = *InitScript::Instance;
  p.SpendGems(25);
  EXPECT_EQ(Progress().gems(), 20) << "a spend above the balance is refused";
  p.SpendLife(9);
  EXPECT_EQ(Progress().lives(), 0);
  p.AddLife(3);
  EXPECT_EQ(Progress().lives(), 3);
  p.AddLife(3);
  EXPECT_EQ(Progress().lives(), 5);
}

TEST_F(ProgressTest, BackOnTheMapAsksBeforeQuitting) {
  Build();
  engine::GameObject* panel = popup_support::Global("QuitPanel");
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->activeSelf());
  TapKey(engine::KeyCode::Escape);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_FALSE(engine::Engine::Get().quitRequested());
  TapKey(engine::KeyCode::Escape);  // back again: the panel closes
  EXPECT_FALSE(panel->activeSelf());
  TapKey(engine::KeyCode::Escape);
  panel->transform().Find("Image/No")->gameObject()->GetComponent<render::Button>()->onClick.Invoke();
  StepSeconds(0.3);  // its closing animation
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(engine::Engine::Get().quitRequested());
  popup_support::Global("GemsShop")->SetActive(true);
  TapKey(engine::KeyCode::Escape);
  EXPECT_FALSE(panel->activeSelf()) << "an open popup takes the back key";
  popup_support::Global("GemsShop")->SetActive(false);
  TapKey(engine::KeyCode::Escape);
  panel->transform().Find("Image/Yes")->gameObject()->GetComponent<render::Button>()->onClick.Invoke();
  EXPECT_TRUE(engine::Engine::Get().quitRequested());
}

TEST_F(ProgressTest, PauseAndHideSaveTimerLivesAndExitDate) {
  Build(false);
  Progress().SetLivesUnsaved(3);
  Progress().SetRestLifeTimer(123.5f);
  engine::Engine::Get().SendApplicationPause(true);
  EXPECT_EQ(record().ULives, "3");
  EXPECT_EQ(record().URestLifeTimer, "123.5");
  EXPECT_EQ(record().UDateOfExit, "2026-01-14 12:00:00");
  Progress().SetRestLifeTimer(0);
  engine::Engine::Get().SendApplicationPause(true);
  EXPECT_EQ(record().URestLifeTimer, "123.5") << "a stopped timer is not written on pause";
  InitScript::Instance->gameObject()->SetActive(false);
  EXPECT_EQ(record().URestLifeTimer, "0") << "hiding writes it whatever its value";
  EXPECT_NE(engine::ReadFile(dataDir / "myFile.txt").value_or("").find(R"("URestLifeTimer":"0")"), std::string::npos);
}

}  // namespace
}  // namespace quince::test
