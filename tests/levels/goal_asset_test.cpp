// Goal assets: their JSON form, what a broken one reports, and how goals count removed objects.
#include <gtest/gtest.h>

#include "board/Item.h"
#include "board/JellyLayer.h"
#include "board/Square.h"
#include "levels/TargetObject.h"
#include "session/GoalOffer.h"
#include "session/LevelManager.h"
#include "support/EngineTest.h"

using Quince::Scripts::Targets::TargetLevel;
using Quince::Scripts::Targets::TargetObject;

namespace {

class GoalAsset : public quince::test::EngineTest {};

TEST_F(GoalAsset, ReadsTheOrderedGoalList) {
  LevelError error;
  // Level fields differ by goal type: only the COLLECT entry has a colour, and countCollected may
  // be given or left out.
  auto level = TargetLevel::FromJson(R"({"targets": [
      {"type": "BLOCKS", "icon": "jelly_1", "targetCount": 12},
      {"type": "COLLECT", "icon": "item_3", "color": 3, "targetCount": 20, "countCollected": 0},
      {"type": "INGREDIENT", "icon": "ingredient_2", "targetCount": 2},
      {"type": "SCORE", "icon": "", "targetCount": 3000}]})",
                                     "Targets/Level9.json", error);
  ASSERT_TRUE(level) << error.Message();
  ASSERT_EQ(level->targets.size(), 4u);
  EXPECT_EQ(level->targets[0].type, Target::BLOCKS);
  EXPECT_EQ(level->targets[1].color, 3);
  EXPECT_EQ(level->targets[1].targetCount, 20);
  ASSERT_TRUE(level->targets[2].icon);
  // The asset stores the bare picture name; loading puts the Sprites/ folder in front of it.
  EXPECT_EQ(level->targets[2].icon->name, "Sprites/ingredient_2");
  // An empty icon is accepted for a score goal and leaves the reference null.
  EXPECT_FALSE(level->targets[3].icon);
}

TEST_F(GoalAsset, BrokenAssetsSayWhereAndWhat) {
  // Each case pairs a broken asset with a fragment its message must contain. Goals are numbered
  // from zero, so a fault in the second is reported as targets[1]. Field names are case-sensitive:
  // "targetcount" is an unknown field, not a spelling of targetCount.
  struct Case {
    const char* json;
    const char* says;
  } cases[] = {
      {R"({"targets": [{"type": "SCORE", "targetCount": 10},)", "line 1"},
      {R"([])", "expected an object with a \"targets\" list"},
      {R"({"targets": [], "extra": 1})", "unknown field \"extra\""},
      {R"({"targets": [{"type": "JELLY", "targetCount": 1}]})", "targets[0]: \"type\" must be SCORE"},
      {R"({"targets": [{"type": "SCORE"}]})", "\"targetCount\" is missing"},
      {R"({"targets": [{"type": "SCORE", "targetCount": 1}, {"type": "SCORE", "targetcount": 1}]})",
       "targets[1]: unknown field \"targetcount\""},
      {R"({"targets": [{"type": "COLLECT", "targetCount": 5}]})", "\"color\" is missing"},
      {R"({"targets": [{"type": "COLLECT", "color": 6, "targetCount": 5}]})", "\"color\" is 6, outside 0..5"},
      {R"({"targets": [{"type": "SCORE", "targetCount": -1}]})", "\"targetCount\" is -1"},
      {R"({"targets": [{"type": "SCORE", "targetCount": "10"}]})", "must be a whole number"},
      {R"({"targets": [{"type": "INGREDIENT", "targetCount": 2}]})", "needs the ingredient's picture"},
      {R"({"targets": [{"type": "BLOCKS", "icon": "no_such_picture", "targetCount": 2}]})", "not a picture"},
      {R"({"targets": [{"type": "BLOCKS", "icon": "../secret", "targetCount": 2}]})", "not a picture name"},
  };
  for (const Case& c : cases) {
    LevelError error;
    auto level = TargetLevel::FromJson(c.json, "Targets/Level4.json", error);
    EXPECT_FALSE(level) << c.json;
    const std::string m = error.Message();
    // Searching backwards from position 0 can only match at the very start, so this checks that
    // the message begins with the asset's path.
    EXPECT_EQ(m.rfind("Targets/Level4.json: ", 0), 0u) << m;
    EXPECT_NE(m.find(c.says), std::string::npos) << m;
  }
}

TEST_F(GoalAsset, GoalsCountWhatTheyAreFor) {
  // Score goals read this static total, so it has to be set before the offers below are made.
  LevelManager::Score = 1234;

  // Builds a piece with the two things the goals look at here, a colour and a picture. The
  // renderer is also stored on the item, because adding the component alone does not link them.
  auto piece = [](int color, const char* picture) {
    auto* go = engine::GameObject::Create("piece");
    auto* item = go->AddComponent<Item>();
    item->COLOR = color;
    auto* r = go->AddComponent<render::SpriteRenderer>();
    r->sprite = render::Sprites::Load(picture, 60);
    item->sprRenderer = r;
    return go;
  };
  engine::GameObject* red = piece(0, "Sprites/item_0");
  // Colour 2 is the one the collect goal below asks for; red has colour 0 and must be refused.
  engine::GameObject* blue = piece(2, "Sprites/item_2");
  // Uses the same picture as the ingredient goal's icon.
  engine::GameObject* ingredient = piece(kIngredientColor, "Sprites/ingredient_1");
  engine::GameObject* jelly = engine::GameObject::Create("Block(Clone)");
  jelly->AddComponent<JellyLayer>();
  engine::GameObject* cell = engine::GameObject::Create("cell");
  cell->AddComponent<Square>();
  engine::GameObject* nothing = engine::GameObject::Create("plain");

  // The values run type, icon, colour, target count and collected count, so this goal wants ten
  // pieces of colour 2 and has none yet.
  TargetObject collect{Target::COLLECT, nullptr, 2, 10, 0, {}};
  TargetObject ingr{Target::INGREDIENT, render::Sprites::Load("Sprites/ingredient_1"), 0, 2, 0, {}};
  TargetObject blocks{Target::BLOCKS, nullptr, 0, 5, 0, {}};
  TargetObject score{Target::SCORE, nullptr, 0, 1000, 0, {}};

  // Each row offers one object to one goal and says whether it should count. The goals keep their
  // counters from row to row, and the checks after the loop depend on those sums.
  struct Offer {
    TargetObject* goal;
    engine::GameObject* item;
    bool counts;
  } offers[] = {
      {&collect, blue, true},   {&collect, red, false},       {&collect, jelly, false}, {&collect, nullptr, false},
      {&ingr, ingredient, true}, {&ingr, red, false},         {&ingr, nothing, false},
      {&blocks, jelly, true},    {&blocks, cell, true},       {&blocks, red, false},    {&blocks, nothing, false},
      {&score, nullptr, false},
  };
  for (const Offer& o : offers) {
    // The counter is read before each offer, so the check is on the step made and not on a running
    // total.
    const int before = o.goal->countCollected;
    EXPECT_EQ(o.goal->SetOff(GoalOfferFor(o.item), 1), o.counts) << static_cast<int>(o.goal->type);
    // A score goal is left out because it refuses the offer and yet changes its counter, taking
    // over the current score.
    if (o.goal->type != Target::SCORE) {
      EXPECT_EQ(o.goal->countCollected, before + (o.counts ? 1 : 0));
    }
  }
  EXPECT_EQ(score.countCollected, 1234);  // a score goal follows the total
  EXPECT_TRUE(score.Done());
  // GetCount is what remains: 5 wanted less the 2 accepted, jelly and cell, leaves 3.
  EXPECT_EQ(blocks.GetCount(), 3);
  EXPECT_FALSE(blocks.Done());
  // A goal that wants nothing is done from the start, with 0 of 0 collected.
  EXPECT_TRUE((TargetObject{Target::COLLECT, nullptr, 0, 0, 0, {}}.Done()));

  // A copy has its own counters and shares the picture.
  TargetObject copy = ingr.DeepCopy();
  copy.countCollected = 2;
  // The original still holds the 1 from its single accepted offer, although the copy was set to 2.
  EXPECT_EQ(ingr.countCollected, 1);
  EXPECT_EQ(copy.icon, ingr.icon);
}

}  // namespace
