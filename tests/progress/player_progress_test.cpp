// The player's progress on its own: a record, a clock the test moves, no scene.
#include <gtest/gtest.h>

#include <chrono>

#include "progress/PlayerProgress.h"

namespace quince::test {
namespace {

using std::chrono::seconds;

class PlayerProgressTest : public ::testing::Test {
 protected:
  PlayerProgressTest() : progress([this] { return now; }) {
    record.ULaunched = "1";
    record.UDateOfExit = date_text::Format(now);
  }
  // Loads `lives` from the record, with the refill timer stopped.
  void LoadWith(int lives, float timer = 0) {
    record.ULives = std::to_string(lives);
    record.URestLifeTimer = std::to_string(timer);
    progress.Load(&record, [this](bool withPreferences) {
      ++saves;
      preferenceSaves += withPreferences;
    });
  }
  void Frames(int n, float frameSeconds = 1.0f / 60) {
    for (int i = 0; i < n; ++i) progress.Frame(++frame, frameSeconds);
  }

  date_text::TimePoint now = std::chrono::sys_days{std::chrono::year{2026} / 1 / 14} + std::chrono::hours(12);
  GameData record;
  PlayerProgress progress;
  int saves = 0, preferenceSaves = 0;
  long frame = 0;
};

// The catch-up when a view first shows, with the default 960-second period.
TEST_F(PlayerProgressTest, TimeAwayIsCreditedOnceWhenTheRefillIsShown) {
  struct Case {
    int lives, awaySeconds, livesAfter;
    float timerAfter;
    bool ticking;
  } cases[] = {
      {4, 1200, 5, 0, false},            // more than the one missing period: full, no timer
      {2, 2000, 3, 960 - 1.0f / 60, true},  // 2000 ≤ 3 × 960: one life, a fresh period
      {3, 300, 3, 660 - 1.0f / 60, true},   // less than a period: it goes on from there
      {5, 5000, 5, 0, false},            // full: nothing to catch up
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lives) + " lives, " + std::to_string(c.awaySeconds) + " s away");
    record.UDateOfExit = date_text::Format(now);
    LoadWith(c.lives);
    now += seconds(c.awaySeconds);
    progress.ViewShown();
    Frames(1);
    EXPECT_EQ(progress.lives(), c.livesAfter);
    EXPECT_EQ(record.ULives, std::to_string(c.livesAfter));
    EXPECT_NEAR(progress.restLifeTimer(), c.timerAfter, 1e-3f);
    EXPECT_EQ(progress.ticking(), c.ticking);
    // The time away is accounted for: a second frame credits nothing more.
    Frames(1);
    EXPECT_EQ(progress.lives(), c.livesAfter);
    progress.ViewHidden();
  }
}

// Two views (the map's bar and the lives shop) run one timer; a life comes each period and is
// saved with the preferences; the last view hidden marks the stop, and the scene keeps that moment.
TEST_F(PlayerProgressTest, OneTimerForTwoViewsAndTheStopIsKept) {
  LoadWith(3);
  int changes = 0;
  progress.AddChanged([&] { ++changes; });
  progress.ViewShown();
  progress.ViewShown();
  Frames(1, 0);
  ASSERT_TRUE(progress.ticking());
  Frames(1, 10);
  progress.Frame(frame, 10);  // the second view in the same frame: no second tick
  EXPECT_NEAR(progress.restLifeTimer(), 950, 1e-3f);
  EXPECT_GT(changes, 0);
  Frames(95, 10);
  EXPECT_EQ(progress.lives(), 4);
  EXPECT_EQ(record.ULives, "4");
  EXPECT_EQ(preferenceSaves, 1);

  progress.ViewHidden();
  EXPECT_EQ(progress.ExitDateToKeep(), date_text::Format(now)) << "one view is still shown";
  const std::string stopped = date_text::Format(now);
  progress.ViewHidden();
  now += seconds(190);
  EXPECT_EQ(progress.dateOfExit(), stopped);
  EXPECT_EQ(progress.ExitDateToKeep(), stopped) << "time with no view shown counts later";
  progress.SaveTo(true, progress.ExitDateToKeep());
  EXPECT_EQ(record.UDateOfExit, stopped);
}

TEST_F(PlayerProgressTest, FirstLaunchThenEverySpendIsBoundedAndSaved) {
  record.ULaunched = "0";
  LoadWith(0);
  ASSERT_TRUE(progress.SeedFirstLaunch());
  EXPECT_EQ(progress.lives(), 5);
  EXPECT_EQ(progress.gems(), 20);
  EXPECT_EQ(record.ULaunched, "1");
  EXPECT_FALSE(progress.SeedFirstLaunch()) << "only once";

  EXPECT_FALSE(progress.SpendGems(21)) << "no debt";
  EXPECT_TRUE(progress.SpendGems(20));
  EXPECT_EQ(record.UGems, "0");
  for (int i = 0; i < 7; ++i) progress.SpendLife(1);
  EXPECT_EQ(progress.lives(), 0);
  progress.AddLife(9);
  EXPECT_EQ(record.ULives, "5") << "never above the cap";

  progress.BuyBoost(BoostType::Bomb, 2);
  for (int i = 0; i < 3; ++i) progress.SpendBoost(BoostType::Bomb);
  EXPECT_EQ(progress.BoostStock(BoostType::Bomb), 0);
  EXPECT_EQ(saves, 1 + 5 + 1 + 1 + 3) << "a save after every change, none for a refused one";
}

}  // namespace
}  // namespace quince::test
