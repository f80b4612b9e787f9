// The in-level HUD: the limit label, the star bar and its marks, the goal icons, the pre-play and
// out-of-moves summaries.
#include <gtest/gtest.h>

#include "platform/render/RectTransform.h"
#include "session/SessionFixture.h"
#include "support/CaseName.h"
#include "ui/Counter_.h"
#include "ui/WidgetKit.h"
#include "ui/PrePlay.h"
#include "ui/ProgressBarScript.h"
#include "ui/TargetIcon.h"
#include "ui/popups/OfferPopups.h"
#include "ui/popups/PopupSupport.h"

namespace quince::test {
namespace {

using engine::GameObject;

// Shared lookups for the HUD tests. They search the scene anew on each call, so they stay usable
// after a level is rebuilt.
class HudTest : public SessionTest {
 protected:
  render::Text* Limit() { return Label("Level/Canvas/Panel/LimitBox/Limit"); }
  // Gives null for a missing object as well as for one without a text.
  static render::Text* Label(std::string_view path) {
    GameObject* go = GameObject::Find(path);
    return go ? go->GetComponent<render::Text>() : nullptr;
  }
  // Compares within a small tolerance and leaves alpha out, so a faded label still counts as the
  // same colour.
  static bool SameColor(engine::Color a, engine::Color b) {
    return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f;
  }
  // The tests match these by position with the level's goals: index 0 is the first goal.
  std::vector<TargetIcon*> Icons() {
    return GameObject::Find("Level/Canvas/Panel/Targets")->GetComponentsInChildren<TargetIcon>();
  }
};

TEST_F(HudTest, TimeLabelReadsMinutesAndSecondsAndTurnsRedWithAWarningInTheLastThirty) {
  Build(true, true);
  // The level's limit is of the timed kind, 125 seconds; the moves levels here start with 0
  // instead of 1.
  UseLevel(SmallLevel("1/125"));
  StartLevel();
  // Set again after the start, so the expected text does not depend on time used up by starting:
  // 125 is 2 minutes and 5 seconds.
  lm->Limit = 125;
  StepFrames(1);
  EXPECT_EQ(Limit()->text, "02:05");
  EXPECT_FLOAT_EQ(Limit()->transform().localScale().x, 0.68f);
  // The recorder counts plays by clip name, so the name is taken from the session's own warning
  // sound.
  const std::string timeOut = lm->sounds->timeOut->name();
  // 31 and 30 are the two sides of the threshold: still white and silent at 31, alarm colours and
  // one warning at 30.
  lm->Limit = 31;
  StepFrames(1);
  EXPECT_TRUE(SameColor(Limit()->color, engine::Color::White()));
  EXPECT_TRUE(SameColor(Limit()->outlineColor, Counter_::kOutline));
  EXPECT_EQ(sound::Audio::recorder().PlayCount(timeOut), 0);
  lm->Limit = 30;
  StepFrames(1);
  EXPECT_EQ(Limit()->text, "00:30");
  EXPECT_TRUE(SameColor(Limit()->color, Counter_::kAlarm));
  EXPECT_TRUE(SameColor(Limit()->outlineColor, engine::Color::White()));
  EXPECT_EQ(sound::Audio::recorder().PlayCount(timeOut), 1);
  // Once in 30 seconds, not every frame.
  StepSeconds(2);
  EXPECT_EQ(sound::Audio::recorder().PlayCount(timeOut), 1);
  // White again outside play.
  lm->gameStatus(GameState::Pause);
  StepFrames(1);
  EXPECT_TRUE(SameColor(Limit()->color, engine::Color::White()));
}

TEST_F(HudTest, MovesLabelSetsItsColoursFromSixAndLeavesThemAtFive) {
  Build();
  UseLevel(SmallLevel());
  StartLevel();
  // Black is a marker that the label itself does not use. If it survives the frame at 5, the label
  // left its colour alone; at 6 it is overwritten with white.
  Limit()->color = engine::Color::Black();
  lm->Limit = 5;
  StepFrames(1);
  EXPECT_EQ(Limit()->text, "5");
  EXPECT_TRUE(SameColor(Limit()->color, engine::Color::Black()));
  lm->Limit = 6;
  StepFrames(1);
  EXPECT_TRUE(SameColor(Limit()->color, engine::Color::White()));
  EXPECT_TRUE(SameColor(Limit()->outlineColor, Counter_::kOutline));
  // A moves count is shown at full size, where the longer time text is scaled to 0.68.
  EXPECT_FLOAT_EQ(Limit()->transform().localScale().x, 1.0f);
  EXPECT_EQ(LabelText("Level/Canvas/Panel/LimitBox/Word"), "Moves");
}

// The caption beside the limit matches the level from its pre-play banner on, also for the first
// level played and for a timed level after a moves one.
TEST_F(HudTest, TheLimitsCaptionFitsTheLevelAlreadyUnderThePrePlayBanner) {
  Build();
  auto* caption =
      lm->Level->transform().Find("Canvas/Panel/LimitBox/MovesCaption")->gameObject()->GetComponent<render::Image>();
  // Checked before any level is started, when no level has yet chosen a caption.
  EXPECT_NE(caption->sprite, nullptr) << "no blank picture before the first level";
  UseLevel(SmallLevel());
  StartLevel();
  EXPECT_EQ(LabelText("Level/Canvas/Panel/LimitBox/Word"), "Moves");
  UseLevel(SmallLevel("1/125"));
  // Stops at the pre-play state and does not start the level, because the caption has to be right
  // already while the banner is up.
  lm->gameStatus(GameState::PrepareGame);
  StepFrames(1);
  // Confirms that the banner is showing, without which the caption check would prove nothing about
  // that moment.
  ASSERT_TRUE(lm->LevelPopup("PrePlay")->activeSelf());
  EXPECT_EQ(LabelText("Level/Canvas/Panel/LimitBox/Word"), "Time");
}

TEST_F(HudTest, StarMarksSitWhereTheirScoresAreAndTheBarNeverOverfills) {
  Build();
  std::string level = SmallLevel();
  // 17 is the length of the text being replaced. If SmallLevel stopped containing it, replace
  // would throw instead of quietly testing the old scores.
  level.replace(level.find("STARS 100/200/300"), 17, "STARS 300/600/1000");
  UseLevel(level);
  StartLevel();
  auto* bar = ProgressBarScript::Instance.get();
  ASSERT_NE(bar, nullptr);
  // A round width makes the marks easy to check. Positions count from the bar's middle: 300 of
  // 1000 is 120 of 400, less 200 gives -80, and 600 of 1000 gives 240 - 200 = 40.
  bar->GetComponent<render::RectTransform>()->sizeDelta = {400, 26};
  // Called again because the marks were placed for the earlier width.
  bar->PrepareStars();
  EXPECT_FLOAT_EQ(bar->stars[0]->transform().localPosition().x, -80);
  EXPECT_FLOAT_EQ(bar->stars[1]->transform().localPosition().x, 40);
  EXPECT_FALSE(bar->stars[0]->transform().GetChild(0)->gameObject()->activeSelf());
  // One and a half times the last star's score, so an unclamped bar would show 1.5.
  LevelManager::Score = 1500;
  lm->UpdateBar();
  StepFrames(1);
  EXPECT_FLOAT_EQ(bar->fill(), 1.0f);
  // IsFull also empties the bar when it answers true, so the fill has to be read before this call.
  EXPECT_TRUE(bar->IsFull());
  EXPECT_FLOAT_EQ(bar->fill(), 0.0f) << "full resets the bar";
  // UpdateDisplay sets the fill and AddValue adds to it: 0.25 + 0.5 = 0.75.
  bar->UpdateDisplay(0.25f);
  bar->AddValue(0.5f);
  EXPECT_FLOAT_EQ(bar->fill(), 0.75f);
}

TEST_F(HudTest, AScoreGoalReadsOneAndCollectGoalsCountDownToATick) {
  Build();
  UseLevel(SmallLevel(), R"({"targets":[{"type":"SCORE","targetCount":100},
                                        {"type":"COLLECT","icon":"item_2","color":2,"targetCount":4}]})");
  StartLevel();
  StepFrames(1);
  const auto icons = Icons();
  ASSERT_EQ(icons.size(), 2u);
  // A score goal shows 1, not its 100 points; a collect goal shows what is still missing, here 4 -
  // 0.
  EXPECT_EQ(icons[0]->textObj->text, "1");
  EXPECT_EQ(icons[1]->textObj->text, "4");
  // Written straight into the session's goal; the icon picks it up in the next frame and shows 4 -
  // 3 = 1.
  lm->targetObject[1].countCollected = 3;
  StepFrames(1);
  EXPECT_EQ(icons[1]->textObj->text, "1");
  lm->targetObject[1].countCollected = 4;
  StepFrames(1);
  EXPECT_TRUE(icons[1]->checkObject->gameObject()->activeSelf());
  // Picture 0 is the tick for a reached goal and picture 1 the cross for an open one.
  EXPECT_EQ(icons[1]->checkObject->sprite, icons[1]->checkUncheck[0]);
  EXPECT_FALSE(icons[1]->textObj->gameObject()->activeSelf());
}

// A score goal above the first star: the level's texts name the goal's score, and the offer
// marks the goal open while only the first star is reached.
TEST_F(HudTest, TheScoreAskedForIsTheGoalsNotTheFirstStars) {
  Build();
  UseLevel(SmallLevel("0/1"), R"({"targets":[{"type":"SCORE","targetCount":150}]})");
  // Loaded before the popup opens, so that its description can name this level's goal.
  lm->LoadLevel(1);
  popup_support::Global("MenuPlay")->SetActive(true);
  StepFrames(2);
  EXPECT_EQ(LabelText("CanvasGlobal/MenuPlay/Image/TargetDescription1"), "Score 150 points");
  popup_support::Global("MenuPlay")->SetActive(false);
  StartLevel();
  // 120 lies between the two thresholds, so the goal of 150 is open and the star reached. A check
  // against the star alone would pass this level.
  LevelManager::Score = 120;  // the first star (100), not the goal
  // Ends the level by hand: no limit left, then the win check is called directly without playing a
  // move.
  lm->Limit = 0;
  lm->CheckWinLose();
  StepFrames(1);
  EXPECT_EQ(lm->GameStatus, GameState::PreFailed);
  // Slot 1 is the goal and slot 2 the first star, hence one cross and one tick.
  EXPECT_TRUE(GameObject::Find("CanvasGlobal/PreFailed/Banner/Targets/TargetUnCheck1"));
  EXPECT_TRUE(GameObject::Find("CanvasGlobal/PreFailed/Banner/Targets/TargetCheck2"));
}

// A collect goal has a live record behind its icon; a score goal keeps the icon's own picture and
// has none, and its cross must go all the same.
TEST_F(HudTest, CrossesOnOpenGoalsTurnBackIntoCountsAfterAContinue) {
  struct Case {
    const char* goals;
    const char* count;  // the label once play goes on
  } cases[] = {{R"({"targets":[{"type":"COLLECT","icon":"item_1","color":1,"targetCount":30}]})", "30"},
               {R"({"targets":[{"type":"SCORE","targetCount":150}]})", "1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.goals);
    // Each case gets its own world, and the reset at the end of the loop clears it for the next
    // Build.
    Build();
    UseLevel(SmallLevel("0/1"), c.goals);
    StartLevel();
    lm->Limit = 0;
    lm->CheckWinLose();
    StepFrames(1);
    // The same icon is kept across the continue, so the later checks show that it changed back and
    // was not replaced. With no icon, at() throws.
    TargetIcon* icon = Icons().at(0);
    EXPECT_TRUE(icon->checkObject->gameObject()->activeSelf());
    EXPECT_EQ(icon->checkObject->sprite, icon->checkUncheck[1]);
    // Slot 1 (the goal) and slot 2 (the first star's score) on the offer: both open.
    EXPECT_TRUE(GameObject::Find("CanvasGlobal/PreFailed/Banner/Targets/TargetUnCheck1"));
    EXPECT_TRUE(GameObject::Find("CanvasGlobal/PreFailed/Banner/Targets/TargetUnCheck2"));
    EXPECT_FALSE(GameObject::Find("CanvasGlobal/PreFailed/Banner/Targets/TargetCheck1"));
    // The popup takes a decision only once it is waiting for one, so the continue is held back
    // until then, for at most 3 seconds.
    ASSERT_TRUE(StepUntil([&] { return Popup<OutOfMovesPopup>("PreFailed")->waitingForDecision(); }, 3));
    Popup<OutOfMovesPopup>("PreFailed")->GoOnFailed();
    StepFrames(1);
    EXPECT_FALSE(icon->checkObject->gameObject()->activeSelf());
    EXPECT_TRUE(icon->textObj->gameObject()->activeSelf());
    EXPECT_EQ(icon->textObj->text, c.count);
    engine::Engine::Reset();
  }
}

// One level and the parts of the summary it should show. The three flags are the expected
// visibility of the ingredient, jelly and score sections; countsAfter is what the session's
// ingredient counts should be afterwards.
struct PrePlayCase {
  const char* name;
  const char* goals;
  const char* rows;  // "" for plain cells
  bool ingredients, jelly, score;
  std::array<int, 2> countsAfter;
};
class PrePlaySummary : public HudTest, public ::testing::WithParamInterface<PrePlayCase> {};

TEST_P(PrePlaySummary, ShowsWhatTheLevelAsks) {
  const PrePlayCase& c = GetParam();
  Build();
  UseLevel(SmallLevel("0/20", c.rows), c.goals);
  // Entering this state opens the banner, and the summary is read after one frame without calling
  // InitTargets by hand.
  lm->gameStatus(GameState::PrepareGame);
  StepFrames(1);
  auto* summary = lm->LevelPopup("PrePlay")->GetComponent<PrePlay>();
  EXPECT_EQ(summary->ingrObject->activeSelf(), c.ingredients);
  EXPECT_EQ(summary->blocksObject->activeSelf(), c.jelly);
  EXPECT_EQ(summary->scoreTargetObject->activeSelf(), c.score);
  EXPECT_EQ(lm->ingrCountTarget, c.countsAfter);
}

// Two goals of one ingredient with 3 and 4 become one of 7, its picture in the middle.
TEST_F(HudTest, TwoGoalsOfOneIngredientMergeIntoOnePictureInTheMiddle) {
  Build();
  UseLevel(SmallLevel(), R"({"targets":[{"type":"INGREDIENT","icon":"ingredient_1","targetCount":7}]})");
  lm->gameStatus(GameState::PrepareGame);
  // The session's goal fields are overwritten after the banner has opened, so InitTargets is
  // called again to build the summary from them.
  lm->target = Target::INGREDIENT;
  lm->ingrCountTarget = {3, 4};
  lm->ingrTarget = {Ingredients::Ingredient1, Ingredients::Ingredient1};
  auto* summary = lm->LevelPopup("PrePlay")->GetComponent<PrePlay>();
  summary->InitTargets();
  // The sum 3 + 4 lands in the first slot, and the second is emptied in both arrays, so the pair
  // stays consistent.
  EXPECT_EQ(lm->ingrCountTarget, (std::array<int, 2>{7, 0}));
  EXPECT_EQ(lm->ingrTarget[1], Ingredients::None);
  GameObject* one = summary->ingrObject->transform().Find("Ingr1")->gameObject();
  EXPECT_TRUE(one->activeSelf());
  EXPECT_FALSE(summary->ingrObject->transform().Find("Ingr2")->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(one->transform().localPosition().x, 0);
  EXPECT_EQ(one->GetComponent<render::Image>()->sprite->name, "Sprites/ingredient_1");
}

TEST_F(HudTest, AnIngredientGoalOnJellyShowsBothAndNoScore) {
  Build();
  UseLevel(SmallLevel());
  lm->gameStatus(GameState::PrepareGame);
  lm->target = Target::INGREDIENT;
  lm->ingrCountTarget = {2, 0};
  lm->ingrTarget = {Ingredients::Ingredient2, Ingredients::None};
  // Gives the session a jelly count of 3 although the level has plain cells, which is enough for
  // the jelly section to show.
  lm->TargetBlocks(3);
  auto* summary = lm->LevelPopup("PrePlay")->GetComponent<PrePlay>();
  summary->InitTargets();
  EXPECT_TRUE(summary->ingrObject->activeSelf());
  EXPECT_TRUE(summary->blocksObject->activeSelf());
  EXPECT_FALSE(summary->scoreTargetObject->activeSelf());
}

// Five rows of five cells, where the single "21" is the one jelly cell. It matches the targetCount
// of 1 in the jelly case below.
const char* kJellyRows = "11 21 11 11 11\n11 11 11 11 11\n11 11 11 11 11\n11 11 11 11 11\n11 11 11 11 11\n";

// The case names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrePlaySummary,
    ::testing::Values(
        PrePlayCase{"ScoreOnly", R"({"targets":[{"type":"SCORE","targetCount":100}]})", "", false, false, true, {0, 0}},
        PrePlayCase{"JellyOnly", R"({"targets":[{"type":"BLOCKS","icon":"jelly_1","targetCount":1}]})", kJellyRows, false,
                    true, false, {0, 0}}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace quince::test
