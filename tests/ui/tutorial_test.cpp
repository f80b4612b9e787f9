// Level 1's overlay with the raised move, the hand's sweep and the picture pager.
#include <gtest/gtest.h>

#include "match/AI.h"
#include "platform/render/SpriteRenderer.h"
#include "session/SessionFixture.h"
#include "ui/HandTutorial.h"
#include "ui/Tutorial.h"
#include "ui/TutorialManager.h"

namespace quince::test {
namespace {

using engine::GameObject;

// The fixture builds the session, then makes a TutorialManager with an overlay beneath it. The
// overlay starts inactive, so finding it active later shows that something turned it on.
class TutorialTest : public SessionTest {
 protected:
  void SetUp() override {
    Build();
    GameObject* go = GameObject::Create("TutorialManager");
    manager = go->AddComponent<TutorialManager>();
    overlay = GameObject::Create("Tutorial", &go->transform());
    overlay->SetActive(false);
    manager->tutorial = overlay;
  }

  void Play(int level) {
    UseLevel(SmallLevel(), kScoreGoal, level);
    StartLevel();
  }

  static int PieceOrder(const Item* item) { return item->sprRenderer->sortingOrder; }
  static int CellOrder(const Item* item) { return item->square->GetComponent<render::SpriteRenderer>()->sortingOrder; }

  TutorialManager* manager = nullptr;
  GameObject* overlay = nullptr;
};

TEST_F(TutorialTest, LevelOneRaisesTheHintedMoveUntilTheFirstPress) {
  Play(1);
  // Waits on the overlay itself instead of a fixed time. The assertion ends the test if it never
  // shows, as does the size check after it, because the code below reads items 0 to 2.
  ASSERT_TRUE(StepUntil([&] { return overlay->activeSelf(); }, 5));
  ASSERT_EQ(manager->items.size(), 3u);
  for (const auto& item : manager->items) {
    // Both orders are raised by four: the piece goes from 2 to 6 and its cell from 0 to 4. A
    // raised cell therefore sorts above a resting piece yet stays under its own raised piece.
    EXPECT_EQ(PieceOrder(item.get()), 6);
    EXPECT_EQ(CellOrder(item.get()), 4);
  }
  // From the farthest to the nearest of the first piece found, which ends the list.
  auto distance = [&](std::size_t i) {
    // Squared lengths order the same way as lengths, so no root is taken. With three items, index
    // 2 is the last one measured against itself, hence exactly 0 below.
    const engine::Vec3 d = manager->items[i]->transform().position() - manager->items.back()->transform().position();
    return d.x * d.x + d.y * d.y;
  };
  EXPECT_GE(distance(0), distance(1));
  EXPECT_FLOAT_EQ(distance(2), 0);
  PointerDown(ScreenOf(0, 0));
  PointerUp(ScreenOf(0, 0));
  EXPECT_FALSE(overlay->activeSelf());
  EXPECT_TRUE(manager->showed);
  for (const auto& item : manager->items) {
    EXPECT_EQ(PieceOrder(item.get()), 2);
    EXPECT_EQ(CellOrder(item.get()), 0);
  }
}

TEST_F(TutorialTest, OtherLevelsShowNothing) {
  Play(2);
  // Three seconds outlast the hint finder's one-second wait, so an empty result cannot come from
  // looking too early.
  StepSeconds(3);
  EXPECT_FALSE(overlay->activeSelf());
  EXPECT_TRUE(manager->items.empty());
}

TEST_F(TutorialTest, APressBeforeTheOverlayMeansItNeverShows) {
  UseLevel(SmallLevel(), kScoreGoal, 1);
  StartLevel();
  // The hint finder waits a second before its search: press first.
  PointerDown(ScreenOf(0, 0));
  PointerUp(ScreenOf(0, 0));
  // The press alone marks the tutorial as shown, although the overlay has not appeared.
  EXPECT_TRUE(manager->showed);
  StepSeconds(3);
  EXPECT_FALSE(overlay->activeSelf());
}

TEST_F(TutorialTest, AnEmptyMoveListShowsNothing) {
  Play(1);
  // Both components' coroutines are stopped first, so that neither can refill the cleared list
  // before CheckNewTarget is called by hand.
  manager->StopAllCoroutines();
  lm->cascade->hintFinder->StopAllCoroutines();
  lm->cascade->hintFinder->nextMoveItems.clear();
  manager->CheckNewTarget();
  StepSeconds(2);
  EXPECT_FALSE(overlay->activeSelf());
}

TEST_F(TutorialTest, TheHandSweepsOneUnitInOneSecondAndStartsAgain) {
  Play(2);
  // With its search stopped, the finder cannot replace the tip and direction set by hand below.
  lm->cascade->hintFinder->StopAllCoroutines();
  Item* tip = lm->board->GetSquare(1, 1)->item.get();
  lm->cascade->hintFinder->tipItem = tip;
  lm->cascade->hintFinder->vDirection = {1, 0};
  const engine::Vec3 from = tip->transform().position() + engine::Vec3{0.5f, -1, 0};
  GameObject* handObj = GameObject::Create("Hand");
  // Kept inactive until the manager is assigned, so the hand is first enabled with its manager in
  // place.
  handObj->SetActive(false);
  handObj->AddComponent<HandTutorial>()->tutorialManager = manager;
  handObj->SetActive(true);
  StepSeconds(0.5);
  EXPECT_NEAR(handObj->transform().position().x, from.x + 0.5f, 0.05f);
  EXPECT_NEAR(handObj->transform().position().y, from.y, 1e-4f);
  StepSeconds(0.45);
  EXPECT_NEAR(handObj->transform().position().x, from.x + 0.95f, 0.05f);
  // This brings the total to 1.1 seconds. A hand that kept going would be 1.1 units along, while a
  // restarted one is about 0.1 along, under the 0.2 allowed.
  StepSeconds(0.15);
  // Back at the start for the next sweep.
  EXPECT_LT(handObj->transform().position().x, from.x + 0.2f);
}

TEST(TutorialPager, StepsWithinItsPictures) {
  Tutorial one;
  one.sprites = {nullptr};
  one.Next();
  EXPECT_EQ(one.i, 0);
  one.Back();
  EXPECT_EQ(one.i, 0);
  Tutorial three;
  three.sprites = {nullptr, nullptr, nullptr};
  three.Next();
  three.Next();
  // The third step is tried at the last index, 2, and must leave it there.
  three.Next();
  EXPECT_EQ(three.i, 2);
  three.Back();
  EXPECT_EQ(three.i, 1);
}

}  // namespace
}  // namespace quince::test
