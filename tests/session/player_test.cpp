// The player state the session needs: lives, gems and the boost stock, kept in the record and
// saved after every change unless the record holder is in test mode.
#include <gtest/gtest.h>

#include "platform/engine/Files.h"
#include "session/SessionFixture.h"

namespace quince::test {
namespace {

TEST_F(SessionTest, FirstLaunchSeedsTheRecord) {
  Build();
  EXPECT_EQ(Progress().lives(), 5);
  EXPECT_EQ(Progress().gems(), 20);
  EXPECT_EQ(record().ULaunched, "1");
  EXPECT_EQ(record().ULives, "5");
  EXPECT_EQ(record().UGems, "20");
  EXPECT_FALSE(Shown("MenuPlay")) << "popups start closed";
}

TEST_F(SessionTest, EveryChangeIsWrittenToTheRecordAndSaved) {
  Build(false);
  InitScript& player = *InitScript::Instance;
  // The file is read afresh at each call, so every check sees what the last change put on disk. A
  // missing file reads as empty text and fails the search instead of stopping the test.
  auto saved = [&] { return engine::ReadFile(dataDir / "myFile.txt").value_or(""); };
  player.SpendLife(1);
  EXPECT_NE(saved().find(R"("ULifes":"4")"), std::string::npos);
  // One life was spent before, so 4 + 3 would be 7; the cap keeps it at 5.
  player.AddLife(3);  // capped
  EXPECT_EQ(Progress().lives(), 5);
  EXPECT_NE(saved().find(R"("ULifes":"5")"), std::string::npos);
  player.AddGems(15);
  EXPECT_NE(saved().find(R"("UGems":"35")"), std::string::npos);
  player.SpendGems(5);
  EXPECT_NE(saved().find(R"("UGems":"30")"), std::string::npos);
  player.BuyBoost(BoostType::Bomb, 99, 3);
  EXPECT_NE(saved().find(R"({"type":4,"quantity":3})"), std::string::npos);
  player.SpendBoost(BoostType::Bomb);
  EXPECT_NE(saved().find(R"({"type":4,"quantity":2})"), std::string::npos);
  // Never below 0; with no life left nothing is spent.
  player.SpendBoost(BoostType::Hand);
  EXPECT_EQ(Progress().BoostStock(BoostType::Hand), 0);
  // Sets the lives to 0 directly, so that SpendLife meets the empty case without spending them one
  // by one.
  Progress().SetLivesUnsaved(0);
  player.SpendLife(1);
  EXPECT_EQ(Progress().lives(), 0);
}

TEST_F(SessionTest, TestModeKeepsChangesInMemory) {
  Build(true);
  InitScript::Instance->AddGems(7);
  InitScript::Instance->BuyBoost(BoostType::Stripes, 0, 1);
  // The record object itself still follows the change, 20 + 7 = 27; only the write is left out, so
  // the file checked below does not exist.
  EXPECT_EQ(record().UGems, "27");
  EXPECT_EQ(Progress().BoostStock(BoostType::Stripes), 1);
  EXPECT_FALSE(engine::ReadFile(dataDir / "myFile.txt"));
}

TEST_F(SessionTest, DamagedNumbersInTheRecordReadAsDefaultsWithAWord) {
  // The file has to be there before Build, which loads the record. The launch flag is set, so the
  // first-launch values are not seeded: the gems come out as 0, not 20. "12x" also shows that a
  // number with trailing text is rejected whole, not read as 12.
  engine::WriteFileAtomic(dataDir / "myFile.txt",
                          R"({"ULauched":"1","ULifes":"lots","UGems":"12x","URestLifeTimer":"soon"})");
  Build();
  EXPECT_EQ(Progress().lives(), 5);
  EXPECT_EQ(Progress().gems(), 0);
  EXPECT_EQ(Progress().restLifeTimer(), 0);
  EXPECT_TRUE(LogContains("ULifes \"lots\" is not a whole number"));
}

}  // namespace
}  // namespace quince::test
