// The popups' behaviour: what showing them sets up, their routines and buttons, the back key, and
// one popup on top at a time.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "session/SessionFixture.h"
#include "support/CaseName.h"
#include "ui/AdCalls.h"
#include "ui/PressElement.h"
#include "ui/popups/LevelPopups.h"
#include "ui/popups/OfferPopups.h"
#include "ui/popups/PopupSupport.h"
#include "ui/shop/BoostShop.h"
#include "ui/shop/LifeShop.h"

namespace quince::test {
namespace {

using engine::GameObject;

// Fixture for the popup tests, on top of the session one. Popups are looked up by name under the
// global canvas and shown by activating them, while buttons are pressed by their path, so a press
// goes through the same covering checks that the tests rely on. The lookups are used without a
// null check, so a test has to call Build() before any of these helpers.
class PopupTest : public SessionTest {
 protected:
  GameObject* Global(std::string_view name) { return popup_support::Global(name); }
  // Looks at the child's own active flag and not at its parents', so a star inside a closed popup
  // can still count as shown. A path that is not found counts as not shown.
  bool ChildShown(std::string_view popup, std::string_view path) {
    engine::Transform* t = Global(popup)->transform().Find(path);
    return t && t->gameObject()->activeSelf();
  }
  // Activating the object is what opens a popup. The time stepped afterwards lets its opening run
  // before a test presses anything in it; half a second is the default.
  void Open(std::string_view popup, double seconds = 0.5) {
    Global(popup)->SetActive(true);
    StepSeconds(seconds);
  }
  // Presses through the UI and steps a frame when asked to, so the press is handled as the game
  // runs. The ASSERT returns from this helper alone: after a failed press the test itself carries
  // on, with the reason from `why` in its log.
  void Press(const std::string& path) {
    std::string why;
    ASSERT_TRUE(ui::Press(path, [this] { StepFrames(1); }, why)) << why;
  }
  void BackKey() {
    // The key has to be down during a stepped frame to be noticed. It is released before the next
    // two frames, so one call counts as one press.
    engine::Input::SetKey(engine::KeyCode::Escape, true);
    StepFrames(1);
    engine::Input::SetKey(engine::KeyCode::Escape, false);
    StepFrames(2);
  }
  // Quits the game (it saves) and starts it again on the same data folder.
  void RestartGame() {
    // The order matters: the quit message goes out while the scene still exists, so its objects
    // can save; then the engine is dropped, and the preferences are read again before the new
    // scene is built. Object pointers taken before this call must not be used after it.
    engine::Engine::Get().SendApplicationQuit();
    engine::Engine::Reset();
    engine::PlayerPrefs::Reload();
    Build(false, true);
    StepFrames(1);
  }
  // Changes the stars of a level that already has an entry in the record. Without such an entry
  // nothing is changed or added.
  void SetStars(int level, int stars) {
    for (auto& s : record().ULevelStars)
      if (s.levelNo == level) s.stars = stars;
  }
};

struct StarsCase {
  int stored;
  int shown;
};
class LevelPopupStars : public PopupTest, public ::testing::WithParamInterface<StarsCase> {};

TEST_P(LevelPopupStars, ShowsTheRecordsStarsOnlyFromOneToThree) {
  Build();
  // The level and its stars are set before the popup opens, because opening is what fills in the
  // stars.
  engine::PlayerPrefs::SetInt("OpenLevel", 4);
  SetStars(4, GetParam().stored);
  Open("MenuPlay");
  int shown = 0;
  // Each shown star adds 1: with 2 stored, Star1 and Star2 give 1 + 1 + 0 = 2.
  for (int n = 1; n <= 3; ++n) shown += ChildShown("MenuPlay", "Image/Star" + std::to_string(n));
  EXPECT_EQ(shown, GetParam().shown);
}
// A stored 4 is out of range and shows no star at all; it is not cut down to 3. The stored value
// makes the case's name, so it must differ between cases.
INSTANTIATE_TEST_SUITE_P(Cases, LevelPopupStars,
                         ::testing::Values(StarsCase{2, 2}, StarsCase{3, 3}, StarsCase{0, 0}, StarsCase{4, 0}),
                         [](const auto& p) { return "Stored" + std::to_string(p.param.stored); });

TEST_F(PopupTest, PlayShowsAnInterstitialOnEveryOtherPressStartingWithTheFirst) {
  Build();
  UseLevel(SmallLevel());
  // The turn of the interstitial depends on a running count of presses, so it starts from zero
  // here whatever ran before.
  ad_calls::ResetCounts();
  std::vector<int> after;
  for (int press = 1; press <= 3; ++press) {
    lm->LoadLevel(1);
    Open("MenuPlay");
    Press("CanvasGlobal/MenuPlay/Image/Play");
    after.push_back(ad_calls::interstitialRequests());
    // The level has to be really playing before it is sent back to the map, so that the next round
    // opens the popup from the same state as the first.
    ASSERT_TRUE(StepUntil([&] { return lm->GameStatus == GameState::Playing; }, 10));
    lm->gameStatus(GameState::Map);
    StepFrames(2);
  }
  // The running total after presses 1, 2 and 3: the first asks for an ad, the second does not, the
  // third does again.
  EXPECT_EQ(after, (std::vector<int>{1, 1, 2}));
}

TEST_F(PopupTest, PlayWithoutLivesOpensTheLivesShopAndNeverWithFullLives) {
  Build();
  UseLevel(SmallLevel());
  lm->LoadLevel(1);
  Progress().SetLivesUnsaved(0);
  Open("MenuPlay");
  Press("CanvasGlobal/MenuPlay/Image/Play");
  EXPECT_EQ(lm->GameStatus, GameState::Map);
  EXPECT_TRUE(Shown("LiveShop"));
  // The lives shop opened over the level popup: only it takes presses now.
  std::string why;
  EXPECT_EQ(ui::PressableAt("CanvasGlobal/MenuPlay/Image/Play", why), nullptr);
  EXPECT_NE(why.find("covered by \"CanvasGlobal/LiveShop"), std::string::npos) << why;

  Global("LiveShop")->SetActive(false);
  Progress().SetLivesUnsaved(Progress().settings.capOfLife);
  // Called directly, not through a button, to show that the method itself declines to open the
  // shop when lives are at the cap.
  Popup<LevelPopup>("MenuPlay")->BuyLifeShop();
  EXPECT_FALSE(Shown("LiveShop"));
}

TEST_F(PopupTest, WinPopupShowsTheStarsHalfASecondApartAndCountsTheScoreUp) {
  Build(true, true);
  UseLevel(SmallLevel());
  StartLevel();
  // Score and stars are set before the win, since entering that state opens the popup that shows
  // them.
  LevelManager::Score = 1700;
  lm->stars = 3;
  lm->gameStatus(GameState::Win);
  render::Text* score = Global("MenuComplete")->transform().Find("Image/Score")->gameObject()->GetComponent<render::Text>();
  std::vector<std::string> counted;
  std::vector<double> starTimes;
  const double start = engine::Time::time();
  for (int frame = 0; frame < 200; ++frame) {
    StepFrames(1);
    // Keeps a text only when it differs from the last one, so the list holds the steps of the
    // count and not one entry a frame.
    if (counted.empty() || counted.back() != score->text) counted.push_back(score->text);
    // Waits for the next star still missing: with one time recorded it looks for Star2. After the
    // third, n is 4 and nothing more is recorded.
    const int n = static_cast<int>(starTimes.size()) + 1;
    if (n <= 3 && ChildShown("MenuComplete", "Image/Star" + std::to_string(n))) starTimes.push_back(engine::Time::time() - start);
  }
  // The label starts at "0" as built, so its first count shows no change.
  EXPECT_EQ(counted, (std::vector<std::string>{"0", "500", "1000", "1500", "1700"}));
  ASSERT_EQ(starTimes.size(), 3u);
  // The times are taken once a frame, so the gap can be off by about a frame; 0.02 s leaves room
  // for that at 60 frames a second.
  EXPECT_NEAR(starTimes[1] - starTimes[0], 0.5, 0.02);
  EXPECT_NEAR(starTimes[2] - starTimes[1], 0.5, 0.02);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(sound::Audio::recorder().PlayCount(lm->sounds->star[i]->name()), 1);
}

TEST_F(PopupTest, ClosingTheWinPopupOfLevelTwelveOpensLevelThirteensPopup) {
  Build();
  // Both places that hold the level number are set to 12, because no level was started to do it.
  // The win is then entered directly.
  lm->currentLevel = 12;
  engine::PlayerPrefs::SetInt("OpenLevel", 12);
  lm->gameStatus(GameState::Win);
  StepSeconds(0.5);
  Press("CanvasGlobal/MenuComplete/Image/Next");
  EXPECT_EQ(lm->GameStatus, GameState::Map);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("OpenLevel", 0), 13);
  EXPECT_EQ(lm->currentLevel, 13);
  EXPECT_TRUE(Shown("MenuPlay"));
  StepSeconds(0.5);
  // The win popup takes a moment to close, so its flag is checked after the next popup is already
  // up.
  EXPECT_FALSE(Global("MenuComplete")->activeSelf());
}

TEST_F(PopupTest, FailedPopupsMapButtonReturnsToTheMapAndCloses) {
  Build();
  UseLevel(SmallLevel());
  StartLevel();
  lm->gameStatus(GameState::GameOver);
  StepSeconds(0.5);
  // The button's object is called Play, yet on this popup it leads to the map.
  Press("CanvasGlobal/MenuFailed/Image/Play");
  EXPECT_EQ(lm->GameStatus, GameState::Map);
  StepSeconds(0.5);
  EXPECT_FALSE(Global("MenuFailed")->activeSelf());
  EXPECT_TRUE(lm->LevelsMap->activeInHierarchy());
}

TEST_F(PopupTest, TheBackKeyClosesTheShopOnTopButNotPause) {
  Build();
  UseLevel(SmallLevel());
  StartLevel();
  Open("MenuPause");
  EXPECT_EQ(lm->GameStatus, GameState::Pause);
  BackKey();
  EXPECT_TRUE(Shown("MenuPause"));

  // The back key leaves the pause open, so it is ended through its own method before the shops are
  // tried.
  Popup<PausePopup>("MenuPause")->Play();
  StepSeconds(0.5);
  // Choosing the boost is what opens this shop, so there is no separate Open call.
  Global("BoostShop")->GetComponent<BoostShop>()->SetBoost(BoostType::Bomb);
  StepSeconds(0.5);
  Open("GemsShop");
  // Only the top one goes: the gem shop, then the boost shop under it.
  BackKey();
  EXPECT_FALSE(Shown("GemsShop"));
  EXPECT_TRUE(Shown("BoostShop"));
  BackKey();
  EXPECT_FALSE(Shown("BoostShop"));
}

TEST_F(PopupTest, OnTheMapTheBackKeyClosesTheLevelPopupWithoutAskingToQuit) {
  Build();
  UseLevel(SmallLevel());
  lm->LoadLevel(1);
  Open("MenuPlay");
  BackKey();
  // The popup is still active for a short while after the key, hence the wait. The second press
  // then finds nothing open and brings the quit question.
  StepSeconds(0.3);
  EXPECT_FALSE(Global("MenuPlay")->activeSelf());
  EXPECT_FALSE(Shown("QuitPanel"));
  BackKey();
  EXPECT_TRUE(Shown("QuitPanel"));
}

TEST_F(PopupTest, SoundAndMusicOffSurviveARestartOnTheSettingsMarkers) {
  // Built with the same arguments as RestartGame uses, so both sessions are set up alike and the
  // second can read what the first saved.
  Build(false, true);
  Open("Settings");
  Press("CanvasGlobal/Settings/Image/Sound");
  Press("CanvasGlobal/Settings/Image/Music");
  EXPECT_TRUE(ChildShown("Settings", "Image/Sound/SoundOff"));
  EXPECT_EQ(record().USound, "0");
  EXPECT_EQ(record().UMusic, "0");
  RestartGame();
  Open("Settings");
  EXPECT_TRUE(ChildShown("Settings", "Image/Sound/SoundOff"));
  EXPECT_TRUE(ChildShown("Settings", "Image/Music/MusicOff"));
  // The pause popup has markers of its own for the same settings, so a restart must show on both
  // popups.
  Open("MenuPause");
  EXPECT_TRUE(ChildShown("MenuPause", "Image/Sound/SoundOff"));
  // On again.
  Press("CanvasGlobal/MenuPause/Image/Sound");
  EXPECT_FALSE(ChildShown("MenuPause", "Image/Sound/SoundOff"));
  EXPECT_EQ(record().USound, "1");
}

TEST_F(PopupTest, ShopsPayWithGemsOrOpenTheGemShopAndSpendNothing) {
  Build();
  Progress().SetLivesUnsaved(1);
  Progress().SetGemsUnsaved(5);
  Open("LiveShop");
  // A refill costs 12 gems, so 5 are too few: gems and lives stay as they were and the gem shop
  // opens.
  Press("CanvasGlobal/LiveShop/Image/BuyLife");
  EXPECT_EQ(Progress().gems(), 5);
  EXPECT_EQ(Progress().lives(), 1);
  EXPECT_TRUE(Shown("GemsShop"));
  // The gem shop's packs take no money: nothing is added, and the player is told why, over the
  // shop, which stays open.
  StepSeconds(0.5);
  EXPECT_EQ(LabelText("CanvasGlobal/GemsShop/Image/Pack1/Buy/Price"), "$0.99");
  Press("CanvasGlobal/GemsShop/Image/Pack1/Buy");
  // The size of the chosen pack is remembered even though the balance does not change.
  EXPECT_EQ(InitScript::waitedPurchaseGems, 50);
  EXPECT_EQ(Progress().gems(), 5);
  StepSeconds(0.5);
  EXPECT_TRUE(Shown("PurchaseNotice"));
  EXPECT_EQ(LabelText("CanvasGlobal/PurchaseNotice/Image/Message"), "Purchases are not available in this build.");
  Press("CanvasGlobal/PurchaseNotice/Image/Ok");
  StepSeconds(0.5);
  EXPECT_TRUE(Shown("GemsShop"));
  Press("CanvasGlobal/GemsShop/Image/Close");
  StepSeconds(0.5);

  Progress().SetGemsUnsaved(20);
  Press("CanvasGlobal/LiveShop/Image/BuyLife");
  // 20 - 12 = 8, and one purchase fills the lives up to the cap, not by a single life.
  EXPECT_EQ(Progress().gems(), 8);
  EXPECT_EQ(Progress().lives(), Progress().settings.capOfLife);
  EXPECT_FALSE(Shown("LiveShop"));

  auto* boosts = Global("BoostShop")->GetComponent<BoostShop>();
  Progress().SetGemsUnsaved(3);
  // The arguments are the price, 10, and the number of boosts, 3. With 3 gems nothing is bought;
  // with 30, 20 are left and the stock is 3.
  boosts->BuyBoost(BoostType::Bomb, 10, 3);
  EXPECT_EQ(Progress().BoostStock(BoostType::Bomb), 0);
  EXPECT_EQ(Progress().gems(), 3);
  Progress().SetGemsUnsaved(30);
  boosts->BuyBoost(BoostType::Bomb, 10, 3);
  EXPECT_EQ(Progress().BoostStock(BoostType::Bomb), 3);
  EXPECT_EQ(Progress().gems(), 20);
}

// On the map the bar of lives and gems leads to their shops; the lives shop with full lives says
// so instead of selling a refill.
TEST_F(PopupTest, TheMapsBarOpensTheShops) {
  Build();
  Press("LevelsMap/MapCanvas/TopBar/AddLifes");
  StepSeconds(0.5);
  EXPECT_TRUE(Shown("LiveShop"));
  EXPECT_EQ(LabelText("CanvasGlobal/LiveShop/Image/Message"), LifeShop::kFullMessage);
  EXPECT_FALSE(ChildShown("LiveShop", "Image/BuyLife"));
  Press("CanvasGlobal/LiveShop/Image/Close");
  StepSeconds(0.5);
  // Set while the shop is closed, since its message and its buy button are chosen when it opens.
  Progress().SetLivesUnsaved(1);
  Press("LevelsMap/MapCanvas/TopBar/AddLifes");
  StepSeconds(0.5);
  EXPECT_EQ(LabelText("CanvasGlobal/LiveShop/Image/Message"), LifeShop::kRefillMessage);
  EXPECT_TRUE(ChildShown("LiveShop", "Image/BuyLife"));
  EXPECT_EQ(LabelText("CanvasGlobal/LiveShop/Image/BuyLife/Price"), "12");
  Press("CanvasGlobal/LiveShop/Image/Close");
  StepSeconds(0.5);
  Press("LevelsMap/MapCanvas/TopBar/AddGems");
  EXPECT_TRUE(Shown("GemsShop"));
}

TEST_F(PopupTest, GetRewardByPopup) {
  Build();
  EXPECT_EQ(Popup("GemsShop")->GetReward(), RewardedAdsType::GetGems);
  EXPECT_EQ(Popup("LiveShop")->GetReward(), RewardedAdsType::GetLives);
  EXPECT_EQ(Popup("PreFailed")->GetReward(), RewardedAdsType::GetGoOn);
  EXPECT_EQ(Popup("MenuPause")->GetReward(), RewardedAdsType::GetGoOn);
}

TEST_F(PopupTest, TheOfferIgnoresBuyingWhileItsBannerMoves) {
  Build();
  UseLevel(SmallLevel());
  StartLevel();
  Progress().SetGemsUnsaved(50);
  // With the limit at zero, the check moves the level on to the offer. Two frames later its banner
  // is still moving.
  lm->Limit = 0;
  lm->CheckWinLose();
  StepFrames(2);
  auto* offer = Popup<OutOfMovesPopup>("PreFailed");
  GameObject* buy = Global("PreFailed")->transform().Find("Buy")->gameObject();
  EXPECT_FALSE(offer->waitingForDecision());
  // Called directly on the button, so it is the offer that refuses to sell here and not the press
  // that fails.
  offer->BuyFailed(buy);
  EXPECT_EQ(Progress().gems(), 50);
  EXPECT_EQ(LabelText("CanvasGlobal/PreFailed/Buy/Price"), "12");
  EXPECT_EQ(LabelText("CanvasGlobal/PreFailed/Buy/Text"), "+5 moves");
  ASSERT_TRUE(StepUntil([&] { return offer->waitingForDecision(); }, 3));
  Press("CanvasGlobal/PreFailed/Buy");
  EXPECT_EQ(Progress().gems(), 38);
  EXPECT_EQ(lm->GameStatus, GameState::Playing);
}

// Short of gems the offer's buy, like the "+" of its gem balance, opens the gem shop over it; the
// offer stays waiting for the decision.
TEST_F(PopupTest, TheOfferShowsTheGemsAndKeepsWaitingBehindTheGemShop) {
  Build();
  UseLevel(SmallLevel());
  StartLevel();
  // Two gems short of the offer's price of 12.
  Progress().SetGemsUnsaved(10);
  lm->Limit = 0;
  lm->CheckWinLose();
  auto* offer = Popup<OutOfMovesPopup>("PreFailed");
  ASSERT_TRUE(StepUntil([&] { return offer->waitingForDecision(); }, 3));
  EXPECT_EQ(LabelText("CanvasGlobal/PreFailed/GemsBalance/Gems"), "10");
  for (const char* button : {"CanvasGlobal/PreFailed/Buy", "CanvasGlobal/PreFailed/GemsBalance/Add"}) {
    Press(button);
    StepSeconds(0.5);
    EXPECT_TRUE(Shown("GemsShop")) << button;
    EXPECT_EQ(Progress().gems(), 10);
    EXPECT_TRUE(offer->waitingForDecision());
    Press("CanvasGlobal/GemsShop/Image/Close");
    StepSeconds(0.5);
  }
  EXPECT_EQ(lm->GameStatus, GameState::PreFailed);
}

// The last chance asks the session's price of a continue, shows it and takes exactly that; short
// of it, the gem shop opens and the level stays over.
TEST_F(PopupTest, TheLastChanceCostsTheSessionsPriceOfAContinue) {
  Build();
  UseLevel(SmallLevel());
  StartLevel();
  lm->FailedCost = 15;
  // One gem below the price of 15, the closest balance that must still be refused.
  Progress().SetGemsUnsaved(14);
  Open("MenuPreGameOver");
  EXPECT_EQ(LabelText("CanvasGlobal/MenuPreGameOver/Image/Message"), "Keep this level going for 15 gems?");
  EXPECT_EQ(LabelText("CanvasGlobal/MenuPreGameOver/Image/Play/Price"), "15");
  Press("CanvasGlobal/MenuPreGameOver/Image/Play");
  StepSeconds(0.5);
  EXPECT_EQ(Progress().gems(), 14);
  EXPECT_TRUE(Shown("GemsShop"));
  Press("CanvasGlobal/GemsShop/Image/Close");
  StepSeconds(0.5);
  Progress().SetGemsUnsaved(20);
  Press("CanvasGlobal/MenuPreGameOver/Image/Play");
  EXPECT_EQ(Progress().gems(), 5);
  EXPECT_FALSE(Shown("MenuPreGameOver"));
  // 20 - 15 = 5 gems are left. Right after the press the level is in the waiting state, not yet
  // playing.
  EXPECT_EQ(lm->GameStatus, GameState::WaitAfterClose);
}

}  // namespace
}  // namespace quince::test
