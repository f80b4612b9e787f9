// The completion sequence's bonus pieces, the win bookkeeping and the out-of-moves offer.
#include <gtest/gtest.h>

#include "platform/engine/Files.h"
#include "platform/engine/PlayerPrefs.h"
#include "session/SessionFixture.h"
#include "support/CaseName.h"
#include "ui/popups/OfferPopups.h"
#include "ui/popups/PopupSupport.h"

namespace quince::test {
namespace {
using engine::PlayerPrefs;

// Follows the session from the end of play to its result. Tests enter a state directly through
// gameStatus, or set the limit to zero and call CheckWinLose, then step time through the scripted
// waits. On the winning side, PreWinAnimations turns what is left of the limit into striped
// pieces, sets off the special ones, shows the banner and reaches Win, which writes the preference
// keys and the record. On the losing side, PreFailed waits for the player to pay and continue or
// to give up, which ends in GameOver.
int StripedOrPending() {
  int n = 0;
  for (auto* go : engine::GameObject::FindGameObjectsWithTag("Item"))
    if (Item* p = go->GetComponent<Item>()) {
      // A pending kind counts as well, because a piece chosen for a bonus may not have changed its
      // look yet.
      const bool striped = [](ItemsTypes t) {
        return t == ItemsTypes::VERTICAL_STRIPPED || t == ItemsTypes::HORIZONTAL_STRIPPED;
      }(p->nextType != ItemsTypes::NONE ? p->nextType : p->currentType);
      n += striped;
    }
  return n;
}

struct BonusCase {
  const char* limit;  // level text LIMIT
  int left;           // moves or seconds left at the win
  // Striped pieces expected on the board; the limit that should remain then follows.
  int converted;
  int limitAfter;
};

class BonusTest : public SessionTest, public ::testing::WithParamInterface<BonusCase> {};

TEST_P(BonusTest, RemainingLimitBecomesStripedPieces) {
  const BonusCase& c = GetParam();
  Build();
  // 6 × 6 = 36 plain pieces, enough for every case.
  std::string rows;
  for (int r = 0; r < 6; ++r) rows += "11 11 11 11 11 11\n";
  UseLevel("MODE 0\nSIZE 6/6\nLIMIT " + std::string(c.limit) + "\nCOLOR LIMIT 5\nSTARS 100/200/300\n" + rows);
  StartLevel();
  // Overwrites the limit after the start, so each case begins the bonus with exactly the amount it
  // names.
  lm->Limit = c.left;
  lm->gameStatus(GameState::PreWinAnimations);
  EXPECT_TRUE(Shown("CompleteLabel"));
  // 1 second, then one piece every 0.5 seconds.
  StepSeconds(1.0 + 0.5 * c.converted + 0.1);
  // Counted 0.1 seconds after the last conversion: 15 pieces take 1 + 7.5 seconds, so the check
  // falls at 8.6.
  EXPECT_EQ(StripedOrPending(), c.converted);
  EXPECT_EQ(lm->Limit, c.limitAfter);
  if (lm->limitType == LIMIT::MOVES) {
    EXPECT_EQ(LabelText("Level/Canvas/Panel/LimitBox/Limit"), std::to_string(c.limitAfter));
  }
}

// With 20 moves left only 15 convert and 5 remain, while 4 moves all convert. A timed level gets 8
// pieces for 40 seconds, one for every five, and its seconds are not used up.
INSTANTIATE_TEST_SUITE_P(Cases, BonusTest,
                         ::testing::Values(BonusCase{"0/30", 20, 15, 5}, BonusCase{"0/30", 4, 4, 0},
                                           BonusCase{"0/30", 0, 0, 0}, BonusCase{"1/60", 40, 8, 40}),
                         [](const ::testing::TestParamInfo<BonusCase>& p) {
                           const char* unit = p.param.limit[0] == '1' ? "Seconds" : "Moves";
                           return unit + std::to_string(p.param.left) + "Left";
                         });

TEST_F(SessionTest, BonusPieceGoneBeforeItsTurnStillCountsItsMove) {
  Build();
  UseLevel(SmallLevel());
  StartLevel();
  lm->Limit = 3;
  lm->gameStatus(GameState::PreWinAnimations);
  // Just past the first conversion at 1 second, so exactly one of the three moves is gone.
  StepSeconds(1.1);
  ASSERT_EQ(lm->Limit, 2) << "the first bonus piece is converted";
  // The other chosen pieces leave the board before their turn.
  for (engine::GameObject* go : engine::GameObject::FindGameObjectsWithTag("Item"))
    if (Item* p = go->GetComponent<Item>(); p && p->currentType == ItemsTypes::NONE && p->nextType == ItemsTypes::NONE)
      engine::Destroy(go);
  // Long enough for the two remaining turns at 1.5 and 2 seconds. Their pieces no longer exist,
  // yet the limit must still reach 0.
  StepSeconds(1.2);
  EXPECT_EQ(lm->Limit, 0) << "every chosen piece takes one move, present or not";
}

TEST_F(SessionTest, NoSpecialPiecesLeftGoesOnToTheBannerAndWin) {
  Build();
  UseLevel(SmallLevel());
  StartLevel();
  // Without moves there are no bonus pieces, so only the fixed waits remain.
  lm->Limit = 0;
  int wins = 0;
  // The event is static and the handler refers to a local counter; the fixture's destructor clears
  // the events before another test can raise them.
  LevelManager::OnWin.Add([&] { ++wins; });
  lm->gameStatus(GameState::PreWinAnimations);
  // 1 + 0.3 + 1 seconds, then the banner for 3.
  StepSeconds(2.4);
  EXPECT_FALSE(Shown("CompleteLabel"));
  EXPECT_TRUE(Shown("PreCompleteBanner"));
  StepSeconds(3.0);
  EXPECT_FALSE(Shown("PreCompleteBanner"));
  EXPECT_EQ(lm->GameStatus, GameState::Win);
  EXPECT_TRUE(Shown("MenuComplete"));
  EXPECT_EQ(wins, 1);
}

struct WinKeysCase {
  const char* what;
  bool testMode;
  int level, stars, score;
  // Values in the preferences before the win; -1 leaves the key out.
  int storedOpen, storedUnlock, storedStars, storedScore;
  int openAfter, unlockAfter, starsAfter, scoreAfter;  // -1: key not written
};

class WinKeysTest : public SessionTest, public ::testing::WithParamInterface<WinKeysCase> {};

TEST_P(WinKeysTest, WritesTheProgressKeys) {
  const WinKeysCase& c = GetParam();
  Build(c.testMode);
  const std::string starsKey = InitScript::GetLevelKey(c.level), scoreKey = "Score" + std::to_string(c.level);
  // Clears whatever building the scene has written, so that a key found later comes from this case
  // or from the win.
  PlayerPrefs::DeleteAll();
  if (c.storedOpen >= 0) PlayerPrefs::SetInt("OpenLevel", c.storedOpen);
  if (c.storedUnlock >= 0) PlayerPrefs::SetInt("UnlockLevel", c.storedUnlock);
  if (c.storedStars >= 0) PlayerPrefs::SetInt(starsKey, c.storedStars);
  if (c.storedScore >= 0) PlayerPrefs::SetInt(scoreKey, c.storedScore);
  lm->currentLevel = c.level;
  lm->stars = c.stars;
  LevelManager::Score = c.score;
  lm->gameStatus(GameState::Win);
  // Reports a missing key as -1, which keeps it apart from a stored 0.
  auto key = [](const std::string& k) { return PlayerPrefs::HasKey(k) ? PlayerPrefs::GetInt(k) : -1; };
  EXPECT_EQ(key("OpenLevel"), c.openAfter) << c.what;
  EXPECT_EQ(key("UnlockLevel"), c.unlockAfter) << c.what;
  EXPECT_EQ(key(starsKey), c.starsAfter) << c.what;
  EXPECT_EQ(key(scoreKey), c.scoreAfter) << c.what;
}

// Winning level 3 with 12 unlocked moves OpenLevel to 4 but leaves UnlockLevel at 12. Level 99
// wraps OpenLevel round to 1, and UnlockLevel stays 99. Stars and score are each kept at their own
// best: 3 stored stars outlast 2, while 5000 replaces 4000 in the same win.
INSTANTIATE_TEST_SUITE_P(
    Cases, WinKeysTest,
    ::testing::Values(
        WinKeysCase{"first win of level 7", false, 7, 2, 5000, 7, 7, -1, -1, 8, 8, 2, 5000},
        WinKeysCase{"better stars are kept, a better score is written", false, 7, 2, 5000, 7, 8, 3, 4000, 8, 8, 3, 5000},
        WinKeysCase{"a replay of an old level does not lower UnlockLevel", false, 3, 1, 10, 3, 12, 2, 900, 4, 12, 2, 900},
        WinKeysCase{"level 99 opens level 1 next", false, 99, 1, 10, 99, 99, -1, -1, 1, 99, 1, 10},
        WinKeysCase{"test mode writes neither OpenLevel nor UnlockLevel", true, 7, 2, 5000, -1, -1, -1, -1, -1, -1, 2,
                    5000}),
    [](const ::testing::TestParamInfo<WinKeysCase>& p) { return CaseName(p.param.what); });

TEST_F(SessionTest, WinUpdatesTheRecordAndSavesIt) {
  Build(false);
  lm->currentLevel = 7;
  lm->stars = 2;
  LevelManager::Score = 5000;
  // The record's lists count from zero, so index 6 is level 7.
  record().ULevelStars[6].stars = 1;
  record().Uscore[6].score = 6000;  // a better score stays
  Progress().SetLivesUnsaved(3);
  lm->gameStatus(GameState::Win);
  EXPECT_EQ(Progress().lives(), 4) << "the life spent to start is given back";
  EXPECT_EQ(record().ULevelStars[6].stars, 2);
  EXPECT_EQ(record().Uscore[6].score, 6000);
  // Reads the file itself, since the values in memory would look right even if the win had never
  // saved them.
  auto saved = engine::ReadFile(dataDir / "myFile.txt");
  ASSERT_TRUE(saved);
  EXPECT_NE(saved->find(R"({"levelNo":7,"stars":2})"), std::string::npos);
  EXPECT_NE(saved->find(R"("ULifes":"4")"), std::string::npos);
}

TEST_F(SessionTest, WinInTestModeSavesNoRecordAndMayKeepTheLife) {
  Build(true);
  // With this flag on, the win does not give a life back, so 3 stays 3.
  InitScript::Instance->losingLifeEveryGame = true;
  Progress().SetLivesUnsaved(3);
  lm->currentLevel = 2;
  lm->stars = 3;
  lm->gameStatus(GameState::Win);
  EXPECT_EQ(Progress().lives(), 3);
  EXPECT_EQ(record().ULevelStars[1].stars, 3) << "in memory";
  // The data folder is fresh for the test, so a missing file means that nothing was saved.
  EXPECT_FALSE(engine::ReadFile(dataDir / "myFile.txt"));
}

class OfferTest : public SessionTest {
 protected:
  static engine::GameObject* BuyButton() { return popup_support::Global("PreFailed")->transform().Find("Buy")->gameObject(); }
  // Brings the level to the offer and returns once the popup can take a decision, which comes some
  // time after the state has changed. The checks are EXPECTs because a function that returns a
  // value cannot use ASSERT.
  OutOfMovesPopup& RunOutOfMoves(const std::string& limit = "0/1") {
    Build();
    UseLevel(SmallLevel(limit));
    StartLevel();
    lm->Limit = 0;
    lm->CheckWinLose();
    EXPECT_EQ(lm->GameStatus, GameState::PreFailed);
    auto* offer = Popup<OutOfMovesPopup>("PreFailed");
    EXPECT_TRUE(StepUntil([&] { return offer->waitingForDecision(); }, 3));
    return *offer;
  }
};

TEST_F(OfferTest, PayingContinuesWithMoreMoves) {
  OutOfMovesPopup& offer = RunOutOfMoves();
  Progress().SetGemsUnsaved(20);
  offer.BuyFailed(BuyButton());
  // The session is back in Playing as soon as the payment goes through, before the popup has
  // finished closing. The longer wait below makes sure that the closing does not change the state
  // again.
  EXPECT_EQ(Progress().gems(), 20 - lm->FailedCost);
  EXPECT_EQ(lm->Limit, lm->ExtraFailedMoves);
  EXPECT_EQ(lm->GameStatus, GameState::Playing);
  StepSeconds(1.5);
  EXPECT_FALSE(Shown("PreFailed"));
  EXPECT_EQ(lm->GameStatus, GameState::Playing);
}

TEST_F(OfferTest, ContinuingATimedLevelGivesThirtySeconds) {
  RunOutOfMoves("1/20").GoOnFailed();
  // The limit was 0 when the offer came, so the full 30 seconds are what continuing gives.
  EXPECT_EQ(lm->Limit, 30);
  EXPECT_EQ(lm->GameStatus, GameState::Playing);
}

TEST_F(OfferTest, TooFewGemsOpensTheGemShopAndKeepsTheOffer) {
  OutOfMovesPopup& offer = RunOutOfMoves();
  Progress().SetGemsUnsaved(10);
  offer.BuyFailed(BuyButton());
  EXPECT_EQ(Progress().gems(), 10);
  EXPECT_TRUE(Shown("GemsShop"));
  EXPECT_EQ(lm->GameStatus, GameState::PreFailed);
  // The offer must go on waiting, so that the player can still pay or give up after visiting the
  // gem shop.
  EXPECT_TRUE(offer.waitingForDecision());
}

TEST_F(OfferTest, GivingUpEndsInGameOverWithoutTheLifeBack) {
  OutOfMovesPopup& offer = RunOutOfMoves();
  // Set after the level has started, so the same 2 at the end means that losing neither takes
  // another life nor returns one.
  Progress().SetLivesUnsaved(2);
  int lost = 0;
  LevelManager::OnLose.Add([&] { ++lost; });
  offer.GiveUp();
  StepSeconds(1.5);
  EXPECT_EQ(lm->GameStatus, GameState::GameOver);
  EXPECT_TRUE(Shown("MenuFailed"));
  EXPECT_FALSE(Shown("PreFailed"));
  EXPECT_EQ(lost, 1);
  EXPECT_EQ(Progress().lives(), 2);
}

}  // namespace
}  // namespace quince::test

namespace quince::test {
namespace {

TEST_F(SessionTest, CompletionSetsOffTheBonusPiecesAndEndsInWin) {
  Build();
  UseLevel(SmallLevel());
  StartLevel();
  lm->Limit = 3;
  lm->gameStatus(GameState::PreWinAnimations);
  // The bound is generous because setting off pieces brings falls and new lines, and their length
  // depends on the board.
  ASSERT_TRUE(StepUntil([&] { return lm->GameStatus == GameState::Win; }, 90)) << StateName();
  // Win may come only after every special piece is used up, including any that the cascades made.
  EXPECT_TRUE(lm->GetAllExtaItems().empty()) << "every special piece was set off";
  EXPECT_GT(LevelManager::Score, 0) << "the set-off pieces scored";
  EXPECT_EQ(lm->Limit, 0);
}

}  // namespace
}  // namespace quince::test
