// The level map: lock rule, stars, the avatar on the road, the camera, taps and the content file.
#include <gtest/gtest.h>

#include "map/LevelsMapBuilder.h"
#include "map/MapTargetIcon.h"
#include "platform/engine/Input.h"
#include "platform/render/SpriteRenderer.h"
#include "progress/ProgressFixture.h"
#include "ui/map/Level.h"
#include "ui/popups/PopupSupport.h"

namespace quince::test {
namespace {
using engine::PlayerPrefs;

// A Ref that is empty or whose object was destroyed counts as off. Only the object's own flag is
// read, not whether a parent is hidden.
bool On(const engine::Ref<engine::GameObject>& go) { return go && go->activeSelf(); }

// Each bool adds 0 or 1, giving 0 to 3.
int StarsShown(MapLevel& n) { return On(n.Star1) + On(n.Star2) + On(n.Star3); }

// Changes only an entry that already exists; a level without one is passed over silently. The map
// is not redrawn either, so a test has to call UpdateMapLevels or ShowMapAgain before it looks at
// the nodes.
void GiveStars(GameData& record, int level, int stars) {
  for (auto& s : record.ULevelStars)
    if (s.levelNo == level) s.stars = stars;
}

TEST_F(ProgressTest, AFreshPlayerSeesLevelOneOpenAndTheAvatarOnIt) {
  Build();
  EXPECT_FALSE(node(1).IsLocked);
  for (int n : {2, 3, 30, 99}) EXPECT_TRUE(node(n).IsLocked) << n;
  EXPECT_EQ(map().characterLevelNumber(), 1);
  for (MapLevel* n : map().GetMapLevels()) EXPECT_EQ(StarsShown(*n), 0) << n->Number;
  EXPECT_EQ(map().GetMapLevels().size(), 99u);
  EXPECT_EQ(map().GetLastestReachedLevel(), 1);
}

TEST_F(ProgressTest, LockRuleOpensTheLevelAfterOneWithStars) {
  Build();
  // The store opens levels 1 to 5, and the stars on 5 open 6 as well. Level 6 has none, so the
  // chain ends there and 7 stays locked.
  PlayerPrefs::SetInt("UnlockLevel", 5);
  GiveStars(record(), 5, 2);
  map().UpdateMapLevels();
  for (int n = 1; n <= 6; ++n) EXPECT_FALSE(map().IsLevelLocked(n)) << n;
  EXPECT_TRUE(map().IsLevelLocked(7)) << "level 6 has no stars";
  // Every level of the map is shipped, so the store alone unlocks them.
  PlayerPrefs::SetInt("UnlockLevel", 99);
  // There is no UpdateMapLevels before this check: IsLevelLocked follows the stored number
  // directly, unlike the IsLocked flag on a node, which waits for a refresh.
  EXPECT_FALSE(map().IsLevelLocked(30));
  EXPECT_FALSE(map().IsLevelLocked(80));
}

TEST_F(ProgressTest, PassedLevelsShowTheStarsTheyEarned) {
  // Stored before Build so that the map is first built with four levels open; the stars come later
  // and need ShowMapAgain to appear.
  PlayerPrefs::SetInt("UnlockLevel", 4);
  Build();
  GiveStars(record(), 1, 1);
  GiveStars(record(), 2, 3);
  ShowMapAgain();
  EXPECT_EQ(StarsShown(node(1)), 1);
  EXPECT_EQ(StarsShown(node(2)), 3);
  EXPECT_EQ(StarsShown(node(3)), 0) << "opened by the store without a result of its own";
  EXPECT_EQ(StarsShown(node(4)), 0);
  EXPECT_FALSE(On(node(1).SolidStarsHoster)) << "the map shows separated stars";
  EXPECT_EQ(map().characterLevelNumber(), 4);
}

TEST_F(ProgressTest, AWinWalksTheAvatarToTheNewLevelAlongTheRoad) {
  Build();
  std::vector<int> reached;
  // Added after Build and before the win, so it would catch an event raised by the walk that
  // ShowMapAgain starts.
  map().levelReached.Add([&](int level) { reached.push_back(level); });
  PlayerPrefs::SetInt("UnlockLevel", 2);
  GiveStars(record(), 1, 3);
  ShowMapAgain();
  WaypointsMover& mover = *map().waypointsMover;
  EXPECT_TRUE(mover.isRunning());
  ASSERT_TRUE(StepUntil([&] { return !mover.isRunning(); }, 5));
  EXPECT_EQ(map().characterLevelNumber(), 2);
  // Compares x and y only; the depth at which the avatar is drawn does not have to match the
  // node's.
  EXPECT_NEAR((mover.transform().position().xy() - node(2).transform().position().xy()).Magnitude(), 0, 1e-4f);
  EXPECT_TRUE(reached.empty()) << "placing the avatar is quiet";
  // Shown again with nothing new: it stays.
  ShowMapAgain();
  EXPECT_FALSE(mover.isRunning());
}

// Level 1 won and its popup closed: back on the map, the avatar walks on to level 2.
TEST_F(ProgressTest, WinningLevelOneSendsTheAvatarToLevelTwo) {
  Build();
  UseLevel(SmallLevel());
  StartLevel();
  // No moves are played: score and stars are set by hand, and the status change alone has to run
  // the win sequence up to its popup.
  LevelManager::Score = 1000;
  lm->stars = 3;
  lm->gameStatus(GameState::Win);
  ASSERT_TRUE(StepUntil([&] { return Shown("MenuComplete"); }, 10));
  // Closing the popup is what brings the session back to the map; the walk checked below starts
  // from that, with no call to ShowMapAgain.
  popup_support::Global("MenuComplete")->GetComponent<PopupBase>()->CloseMenu();
  StepFrames(1);
  EXPECT_EQ(lm->GameStatus, GameState::Map);
  EXPECT_FALSE(node(2).IsLocked);
  WaypointsMover& mover = *map().waypointsMover;
  EXPECT_TRUE(mover.isRunning());
  ASSERT_TRUE(StepUntil([&] { return !mover.isRunning(); }, 5));
  EXPECT_EQ(map().characterLevelNumber(), 2);
}

TEST_F(ProgressTest, DeveloperKeyUPassesEveryLevelButTheLast) {
  Build();
  TapKey(engine::KeyCode::U);
  EXPECT_EQ(LevelsMap::_mapProgressManager->LoadLevelStarsCount(98), 1);
  EXPECT_EQ(LevelsMap::_mapProgressManager->LoadLevelStarsCount(99), 0);
  EXPECT_FALSE(node(30).IsLocked);
  // Level 99 has no stars of its own and is open only because 98 now has one.
  EXPECT_FALSE(node(99).IsLocked);
}

TEST_F(ProgressTest, AWalkPassesTheWaypointsInOrderAndArrivesOnce) {
  PlayerPrefs::SetInt("UnlockLevel", 5);
  Build();
  // The avatar starts on 5, the highest open level, and is walked back first. The handler is added
  // only after that walk ends, so it records the second one alone.
  map().GoToLevel(2);  // from 5 back to 2
  WaypointsMover& mover = *map().waypointsMover;
  ASSERT_TRUE(StepUntil([&] { return !mover.isRunning(); }, 5));
  std::vector<int> reached, passed;
  map().levelReached.Add([&](int level) { reached.push_back(level); });
  map().OnLevelSelected(5);
  while (mover.isRunning()) {
    // A waypoint stays next for several frames, so an index is noted only when it differs from the
    // last one noted.
    if (passed.empty() || passed.back() != mover.nextIndex()) passed.push_back(mover.nextIndex());
    // The event must wait for the end of the walk and not fire at levels 3 and 4 on the way.
    EXPECT_TRUE(reached.empty());
    StepFrames(1);
  }
  // Indices count from zero, so level n stands at waypoint n - 1: leaving level 2, the avatar
  // heads for 2, 3 and 4.
  EXPECT_EQ(passed, (std::vector<int>{2, 3, 4})) << "waypoints of levels 3, 4 and 5";
  EXPECT_EQ(reached, std::vector<int>{5});
  EXPECT_EQ(map().characterLevelNumber(), 5);
  // Locked levels are refused with a word.
  map().GoToLevel(9);
  // The refusal must leave the avatar standing where it is.
  EXPECT_FALSE(mover.isRunning());
  EXPECT_TRUE(LogContains("Can't go to locked level number 9."));
}

TEST_F(ProgressTest, TappingAnOpenNodeOpensItsPopupAndDraggingDoesNot) {
  Build();
  // Hover and press feedback.
  auto scale = [&] { return node(1).transform().localScale().x; };
  PointerMove(ScreenOfNode(1));
  EXPECT_FLOAT_EQ(scale(), 1.05f);
  // A point away from the node, which has to undo the hover scale.
  PointerMove({5, 5});
  EXPECT_FLOAT_EQ(scale(), 1.0f);
  PointerMove(ScreenOfNode(1));
  PointerDown(ScreenOfNode(1));
  EXPECT_FLOAT_EQ(scale(), 0.95f);
  PointerUp(ScreenOfNode(1));
  // After the release the scale is 1 and not the hover value 1.05, although the pointer has not
  // left the node.
  EXPECT_FLOAT_EQ(scale(), 1.0f);
  EXPECT_TRUE(Shown("MenuPlay"));
  popup_support::Global("MenuPlay")->SetActive(false);
  Click(ScreenOfNode(1));
  EXPECT_TRUE(Shown("MenuPlay"));
  // The tap also stores the number of the level it opened, here 1.
  EXPECT_EQ(PlayerPrefs::GetInt("OpenLevel", 0), 1);
  popup_support::Global("MenuPlay")->SetActive(false);
  PlayerPrefs::SetInt("OpenLevel", 0);
  // A press that turns into a drag scrolls instead.
  const engine::Vec2 at = ScreenOfNode(1);
  PointerDown(at);
  // Moving 80 units between press and release is enough to make the press a drag, which must not
  // count as a tap.
  PointerMove(at + engine::Vec2{0, 80});
  PointerUp(at + engine::Vec2{0, 80});
  EXPECT_FALSE(Shown("MenuPlay"));
  // Locked: nothing opens.
  Click(ScreenOfNode(2));
  EXPECT_FALSE(Shown("MenuPlay"));
}

TEST_F(ProgressTest, TheCameraGlidesAfterAFlickAndNeverLeavesItsBounds) {
  Build();
  MapCamera& cam = *map().mapCamera;
  const engine::Rect b = cam.Bounds;
  const float halfH = cam.Camera->orthographicSize;
  // The camera position is the middle of the view, so half the view height is kept free at both
  // ends: y runs from b.y + halfH to b.y + b.height - halfH. The small margin absorbs float
  // rounding, and x must stay at 0.
  auto inside = [&] {
    const engine::Vec2 p = cam.position();
    return p.y >= b.y + halfH - 1e-3f && p.y <= b.y + b.height - halfH + 1e-3f && std::abs(p.x) < 1e-3f;
  };
  EXPECT_TRUE(inside());
  // Flick upwards through the map (the finger moves down, the view goes up) and let it glide.
  engine::Vec2 p{270, 800};
  PointerDown(p);
  // Each step moves p itself, taking y from 800 to 200. The 10 units sideways per step check that
  // a slanted drag does not shift the camera in x.
  for (int i = 0; i < 4; ++i) PointerMove(p = p - engine::Vec2{10, 150});
  PointerUp(p);
  const float afterRelease = cam.position().y;
  StepFrames(1);
  const float glide1 = cam.position().y - afterRelease;
  StepFrames(1);
  // Takes off the first frame's glide to leave the second frame's alone.
  const float glide2 = cam.position().y - afterRelease - glide1;
  EXPECT_GT(glide1, 0);
  // At 60 frames a second the factor is 1 - 10/60, about 0.833, so a first step of 0.6 is followed
  // by one of about 0.5. The tolerance is 2 % of the first step.
  EXPECT_NEAR(glide2, glide1 * (1 - 10.0f / 60), glide1 * 0.02f) << "slows by (1 - 10 × frame time) each frame";
  for (int i = 0; i < 60; ++i) {
    StepFrames(1);
    ASSERT_TRUE(inside()) << cam.position().y;
  }
  // The wheel scrolls too, to the very top and back to the bottom, always inside.
  for (int i = 0; i < 200; ++i) {
    // 200 notches are more than the map needs, so the later ones push against the limit and must
    // not carry the view past it.
    engine::Input::AddScroll({0, 1});
    StepFrames(1);
    ASSERT_TRUE(inside());
  }
  EXPECT_NEAR(cam.position().y, b.y + b.height - halfH, 1e-3f);
  EXPECT_GT(node(99).transform().position().y, cam.position().y - halfH) << "level 99 comes into view";
  for (int i = 0; i < 200; ++i) {
    engine::Input::AddScroll({0, -1});
    StepFrames(1);
  }
  EXPECT_NEAR(cam.position().y, b.y + halfH, 1e-3f);
  // Sent to level 1 while the view is tall (clamped higher), it comes back there once the view is
  // fitted smaller, as on a wide window.
  cam.SetPosition(node(1).transform().position().xy());
  // A smaller half height lowers the least allowed y. The next frame reaches the node only if the
  // camera kept the position it was asked for and not just the clamped one.
  cam.Camera->orthographicSize = 2.25f;
  StepFrames(1);
  EXPECT_NEAR(cam.position().y, node(1).transform().position().y, 1e-3f);
  // Puts back the size that the test found.
  cam.Camera->orthographicSize = halfH;
}

TEST_F(ProgressTest, GoalBadgesShowTheMainGoalOrTheClock) {
  Build();
  StepSeconds(0.2);
  auto badge = [&](int n) {
    auto* icon = node(n).transform().Find("TargetIcon")->gameObject()->GetComponent<MapTargetIcon>();
    auto* r = icon->gameObject()->GetComponent<render::SpriteRenderer>();
    // A badge that has not loaded its level has no sprite, which is reported as "none" instead of
    // dereferencing null.
    return r->sprite ? r->sprite->name : std::string("none");
  };
  EXPECT_EQ(badge(1), "Sprites/map_goal_score");
  // A badge far from the view is off, its level's files not read, until the view comes near.
  EXPECT_FALSE(node(80).transform().Find("TargetIcon")->gameObject()->activeSelf());
  EXPECT_EQ(badge(80), "none");
  MapCamera& cam = *map().mapCamera;
  // The short wait after each move gives the badge time to notice the view, switch on and read its
  // level.
  for (int n : {24, 80}) {
    cam.SetPosition(node(n).transform().position().xy());
    StepSeconds(0.2);
  }
  // A time limit decides the picture ahead of the goal kind, so a collect level and a jelly level
  // show the same badge.
  EXPECT_EQ(badge(24), "Sprites/map_goal_timed") << "level 24 collects pieces against the clock";
  EXPECT_EQ(badge(80), "Sprites/map_goal_timed") << "level 80 clears jelly against the clock";
  // Read straight: a later missing level leaves the kinds as they were.
  MapTargetIcon& icon = *node(1).transform().Find("TargetIcon")->gameObject()->GetComponent<MapTargetIcon>();
  icon.LoadLevel(24);
  EXPECT_EQ(icon.tar, Target::COLLECT);
  EXPECT_EQ(icon.limitType, LIMIT::TIME);
  icon.LoadLevel(100000);
  // The failed read must not reset the goal kind, so level 24's value is still here.
  EXPECT_EQ(icon.tar, Target::COLLECT);
}

TEST_F(ProgressTest, ToolsCompleteAndClearLevels) {
  Build();
  // Three stars are the most a level can have, so 4 is refused before anything is stored.
  map().CompleteLevel(1, 4);
  EXPECT_TRUE(LogContains("Can't complete level 1. Invalid stars count 4."));
  // Level 3 is locked because level 2 has neither stars nor an opening in the store.
  map().CompleteLevel(3, 2);
  EXPECT_TRUE(LogContains("Can't complete locked level 3."));
  map().CompleteLevel(1, 2);
  // Called without a star count, this asks for less than the 2 already earned, and the better
  // result stays.
  map().CompleteLevel(1);  // never lowers
  EXPECT_EQ(LevelsMap::_mapProgressManager->LoadLevelStarsCount(1), 2);
  EXPECT_FALSE(node(2).IsLocked);
  EXPECT_EQ(StarsShown(node(1)), 2);
  map().ClearAllProgress();
  EXPECT_EQ(LevelsMap::_mapProgressManager->LoadLevelStarsCount(1), 0);
  // Level 2 was open only through level 1's stars, so clearing them locks it again.
  EXPECT_TRUE(node(2).IsLocked);
}

// The level list's button: open once the level before has a score, with its stars.
TEST_F(ProgressTest, LevelButtonOpensAfterAScoreAndShowsItsStars) {
  Build();
  // Button 3 depends on the score of level 2, the one before it; the stars it shows come from
  // level 3's own entry.
  for (auto& sc : record().Uscore)
    if (sc.level == 2) sc.score = 40;
  GiveStars(record(), 3, 2);
  engine::GameObject* go = engine::GameObject::Create("LevelButton");
  engine::GameObject* lock = engine::GameObject::Create("Lock", &go->transform());
  auto* label = engine::GameObject::Create("Label", &go->transform())->AddComponent<render::Text>();
  // The stars start switched off, so those found on at the end were switched on by the button. The
  // names matter, as the lookup below goes by "Star1" to "Star3".
  for (int k = 1; k <= 3; ++k) engine::GameObject::Create("Star" + std::to_string(k), &go->transform())->SetActive(false);
  auto* button = go->AddComponent<Level>();
  button->number = 3;
  button->db = lm->cloud;
  button->lockimage = lock;
  button->label = label;
  // The fields are filled in before this frame, in which the button reads the record and sets
  // itself up.
  StepFrames(1);
  EXPECT_FALSE(lock->activeSelf());
  EXPECT_EQ(label->text, "3");
  std::vector<bool> stars;
  for (int k = 1; k <= 3; ++k) stars.push_back(go->transform().Find("Star" + std::to_string(k))->gameObject()->activeSelf());
  EXPECT_EQ(stars, (std::vector<bool>{true, true, false}));
}

TEST(MapLayoutFile, RefusesMalformedContentNamingTheField) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"[]", "not a JSON object"},
      {R"({"waypoints":[[0,0]],"nodes":[{"number":1,"waypoint":0}]})", "\"bounds\" must be an object"},
      {R"({"bounds":{"x":0,"y":0,"width":8,"height":9},"waypoints":[[0]],"nodes":[]})", "waypoints[0] must be [x, y]"},
      {R"({"bounds":{"x":0,"y":0,"width":8,"height":9},"waypoints":[[0,0]],"nodes":[{"number":1,"waypoint":3}]})",
       "nodes[0]: waypoint 3 is not in the list"},
      {R"({"bounds":{"x":0,"y":0,"width":8,"height":9},"waypoints":[[0,0]],"nodes":[{"number":1,"waypoint":0},{"number":1,"waypoint":0}]})",
       "nodes[1]: level 1 twice"},
  };
  // Each text breaks one rule, and the message must name the exact field, with its index for list
  // entries. In the last case both nodes are valid alone and only the repeated number is wrong.
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(MapLayout::FromJson(c.text, "map.json", error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    // rfind with position 0 can match only at the start, so this checks that the message begins
    // with the file name passed in.
    EXPECT_EQ(error.rfind("map.json: ", 0), 0u) << error;
  }
  std::string error;
  // The shipped map goes through the same checks, so a bad edit to it fails here with its own
  // message.
  auto shipped = MapLayout::Load(error);
  ASSERT_TRUE(shipped) << error;
  EXPECT_EQ(shipped->nodes.size(), 99u);
}

}  // namespace
}  // namespace quince::test
