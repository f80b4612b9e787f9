// The session loading levels: which level, fresh goal copies, failures that leave the game running,
// the map's partial reader, the developer snapshot, and the shipped levels themselves.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "levels/LevelDebugger.h"
#include "platform/engine/Files.h"
#include "platform/engine/Paths.h"
#include "platform/engine/PlayerPrefs.h"
#include "session/LevelManager.h"
#include "support/EngineTest.h"

namespace fs = std::filesystem;

namespace {

// Runs a LevelManager on a throwaway data folder. The process id in the folder name keeps test
// processes that run side by side out of each other's files.
class LevelLoading : public quince::test::EngineTest {
 protected:
  // The order matters: the folder is emptied and made current before the prefs are reloaded, so
  // that nothing left by an earlier run is read.
  LevelLoading() {
    dataDir = fs::temp_directory_path() / ("quince-levels-test-" + std::to_string(::getpid()));
    fs::remove_all(dataDir);
    engine::Paths::SetDataDir(dataDir);
    engine::PlayerPrefs::Reload();
    lm = engine::GameObject::Create("session")->AddComponent<LevelManager>();
  }
  ~LevelLoading() override {
    // A non-empty otherRoot means that UseResources ran. The resource root is static, so without
    // this step later tests would look for the shipped levels in a deleted folder.
    if (!otherRoot.empty()) engine::Paths::SetResourceRoot(shippedRoot);
    engine::PlayerPrefs::Reload();
    fs::remove_all(dataDir);
  }
  // A resource folder of our own, holding only the files a test writes.
  void UseResources(const std::map<std::string, std::string>& files) {
    // Lies inside dataDir, so the destructor's remove_all takes it away too.
    otherRoot = dataDir / "res";
    for (const auto& [name, text] : files) {
      fs::create_directories((otherRoot / name).parent_path());
      // The temporary stream closes at the end of the statement, so each file is complete before
      // the root is switched. Binary mode keeps the line ends as written.
      std::ofstream(otherRoot / name, std::ios::binary) << text;
    }
    engine::Paths::SetResourceRoot(otherRoot);
  }
  fs::path dataDir, otherRoot;
  // A member initialiser runs before the constructor body and before a test can call UseResources,
  // so this holds the root as it was at the start.
  const fs::path shippedRoot = engine::Paths::ResourceRoot();
  LevelManager* lm = nullptr;
};

// Zero stands for no level chosen and opens level 1; other numbers are taken as they are.
TEST_F(LevelLoading, OpensTheLevelTheMapChoseAndLevelOneForNone) {
  EXPECT_TRUE(lm->LoadLevel(0));
  EXPECT_EQ(lm->currentLevel, 1);
  EXPECT_TRUE(lm->LoadLevel(5));
  EXPECT_EQ(lm->currentLevel, 5);
  EXPECT_TRUE(lm->levelLoaded);
  EXPECT_EQ(lm->target, Target::BLOCKS);
}

TEST_F(LevelLoading, EveryLoadStartsFromTheAssetsCounters) {
  ASSERT_TRUE(lm->LoadDataFromLocal(8));
  ASSERT_EQ(lm->targetObject.size(), 2u);
  // Changes the live goal. If the session shared its goals with the loaded asset, the 17 would
  // still be there after the second load.
  lm->targetObject[0].countCollected = 17;
  ASSERT_TRUE(lm->LoadDataFromLocal(8));
  EXPECT_EQ(lm->targetObject[0].countCollected, 0);
  EXPECT_EQ(lm->targetObject[0].targetCount, 18);
}

TEST_F(LevelLoading, PreparingCountsTheJellyAndResetsTheCollectLists) {
  // Level 12 goes first because it fills the collect list; level 5 then has to clear what was left
  // there.
  lm->currentLevel = 12;
  ASSERT_TRUE(lm->PrepareGame());
  EXPECT_EQ(lm->collectItems[0], CollectItems::Item3);
  EXPECT_EQ(lm->TargetBlocks(), 0);
  lm->currentLevel = 5;
  ASSERT_TRUE(lm->PrepareGame());
  EXPECT_EQ(lm->collectItems[0], CollectItems::None);  // level 5 has no collect line
  EXPECT_EQ(lm->TargetBlocks(), 34);
  EXPECT_EQ(lm->board->cells.size(), 81u);
}

TEST_F(LevelLoading, AnUnplayableLevelIsAClearErrorAndKeepsTheLoadedOne) {
  UseResources({{"Levels/1.txt", "MODE 0\nSIZE 2/2\nLIMIT 0/9\nCOLOR LIMIT 4\nSTARS 1/2/3\n11 11\n"},
                {"Targets/Level1.json", R"({"targets": [{"type": "SCORE", "targetCount": 1}]})"},
                {"Levels/2.txt", "MODE 0\nSIZE 2/2\nLIMIT 0/9\nSTARS 1/2/3\n11 1x\n"},
                {"Targets/Level2.json", R"({"targets": []})"},
                {"Levels/3.txt", "MODE 0\nSIZE 3/3\nCOLOR LIMIT 6\n"},
                {"Levels/4.txt", "MODE 0\nSIZE 3/3\n"},
                {"Targets/Level4.json", R"({"targets": [{"type": "SCOR", "targetCount": 1}]})"}});
  ASSERT_TRUE(lm->LoadDataFromLocal(1));
  struct Case {
    int level;
    const char* message;
  } cases[] = {
      {2, "Levels/2.txt, line 5: map token \"1x\" (column 2) must start with two digits"},
      {3, "Targets/Level3.json: the goal list is missing"},
      {4, "Targets/Level4.json: targets[0]: \"type\" must be SCORE, COLLECT, INGREDIENT or BLOCKS"},
      {9, "Levels/9.txt: the level text is missing"},
      {-1, "there is no level -1"},
  };
  for (const Case& c : cases) {
    // Emptied for each case, so that LogContains can only match a message from this load.
    engine::Debug::Clear();
    EXPECT_FALSE(lm->LoadDataFromLocal(c.level)) << c.level;
    EXPECT_FALSE(lm->levelLoaded);
    ASSERT_TRUE(lm->levelLoadError) << c.level;
    EXPECT_NE(lm->levelLoadError->Message().find(c.message), std::string::npos) << lm->levelLoadError->Message();
    EXPECT_TRUE(LogContains(c.message)) << c.level;
    // Nothing of the broken level came in.
    EXPECT_EQ(lm->maxCols, 2);
    // Still level 1's limit. Level 3's text parses and says 6, so a loader that applied the text
    // before it had the goals would fail here.
    EXPECT_EQ(lm->colorLimit, 4);
    EXPECT_EQ(lm->targetObject.size(), 1u);
  }
  // The game goes on: the next good level loads.
  EXPECT_TRUE(lm->LoadDataFromLocal(1));
  EXPECT_FALSE(lm->levelLoadError);
  StepFrames(2);
}

TEST_F(LevelLoading, ColourSnapshotRoundTrips) {
  std::vector<int> board = {2, 0, -1, 4, 1, 3};  // 3 × 2
  ASSERT_TRUE(LevelDebugger::SaveMap(board, 3, 2));
  auto text = engine::ReadFile(LevelDebugger::FilePath());
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "2 0 -1 4 1 3 ");
  std::vector<int> back = LevelDebugger::LoadMap(3, 2);
  // LoadMap returns 99 values whatever size is asked for, so only the first 3 × 2 = 6 are compared
  // with the saved board.
  ASSERT_EQ(back.size(), 99u);
  EXPECT_EQ(std::vector<int>(back.begin(), back.begin() + 6), board);
  EXPECT_FALSE(LevelDebugger::SaveMap({1, 2}, 3, 2));  // too few values: nothing written
  EXPECT_EQ(*engine::ReadFile(LevelDebugger::FilePath()), "2 0 -1 4 1 3 ");
  // More values than fit are left out instead of written past the end.
  std::string big;
  for (int i = 0; i < 150; ++i) big += "1 ";
  // 150 numbers and a stray letter: the reader has to stop at its 99 slots.
  ASSERT_TRUE(engine::WriteFileAtomic(LevelDebugger::FilePath(), big + "x"));
  EXPECT_EQ(LevelDebugger::LoadMap(9, 9).size(), 99u);
}

// The shipped levels: all load, and each is playable as designed.
TEST_F(LevelLoading, AllNinetyNineLevelsLoadAndKeepTheirPromises) {
  // These sets gather what occurs across all levels and are checked after the loop, so dropping
  // the last level that uses some feature fails even when every remaining level is valid.
  std::set<Target> goalKinds;
  std::set<LIMIT> limits;
  std::set<int> obstacles, colours, widths, heights;
  bool holes = false;
  for (int n = 1; n <= 99; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    // The message is evaluated only if the load fails, which is when levelLoadError is set.
    ASSERT_TRUE(lm->LoadDataFromLocal(n)) << lm->levelLoadError->Message();
    ASSERT_FALSE(lm->targetObject.empty());
    EXPECT_GE(lm->maxCols, 5);
    EXPECT_LE(lm->maxCols, 9);
    EXPECT_GE(lm->maxRows, 5);
    EXPECT_LE(lm->maxRows, 9);
    EXPECT_GE(lm->colorLimit, 4);
    widths.insert(lm->maxCols);
    heights.insert(lm->maxRows);
    colours.insert(lm->colorLimit);
    limits.insert(lm->limitType);
    EXPECT_EQ(lm->targetObject[0].type, lm->target) << "the goal kind leads the goal list";
    // Counted from the level text, while the goal's targetCount comes from the separate goal file;
    // the two must be edited together.
    const int jelly = CountJellyLayers(lm->levelSquaresFile);
    bool trap = false, bottomHole = false;
    for (int i = 0; i < lm->maxCols * lm->maxRows; ++i) {
      const SquareBlocks& b = lm->levelSquaresFile[static_cast<std::size_t>(i)];
      if (b.block == SquareTypes::NONE) {
        holes = true;
        // Cells are stored row by row, so i / maxCols is the row: on a 9 × 9 board, cells 72 to 80
        // give 8, the last one.
        if (i / lm->maxCols == lm->maxRows - 1) bottomHole = true;
      }
      if (b.obstacle != SquareTypes::NONE && b.obstacle != SquareTypes::EMPTY) obstacles.insert(static_cast<int>(b.obstacle));
      if (b.obstacle == SquareTypes::UNDESTROYABLE) trap = true;
    }
    for (const auto& goal : lm->targetObject) {
      goalKinds.insert(goal.type);
      EXPECT_GT(goal.targetCount, 0);
      if (goal.type == Target::BLOCKS) {
        EXPECT_EQ(goal.targetCount, jelly) << "every jelly layer must go";
      }
      if (goal.type == Target::COLLECT) {
        // Colours count from zero: with a limit of 4, only 0 to 3 appear on the board, and a goal
        // for colour 4 could not be met.
        EXPECT_LT(goal.color, lm->colorLimit);
      }
      if (goal.type == Target::INGREDIENT) {
        // An ingredient above a block that never breaks could never come down.
        EXPECT_FALSE(trap);
        EXPECT_FALSE(bottomHole) << "ingredients leave through the last row";
        ASSERT_TRUE(goal.icon);
        // The kind is read from the icon's name, and any name but ingredient_1 counts as 2. It
        // must then turn up in one of the two ingrTarget slots, so that the session drops what the
        // goal asks for.
        const int kind = goal.icon->name == "Sprites/ingredient_1" ? 1 : 2;
        EXPECT_TRUE(lm->ingrTarget[0] == static_cast<Ingredients>(kind) || lm->ingrTarget[1] == static_cast<Ingredients>(kind));
      }
    }
    EXPECT_LE(lm->star1, lm->star2);
    EXPECT_LE(lm->star2, lm->star3);
  }
  EXPECT_EQ(goalKinds.size(), 4u);
  EXPECT_EQ(limits.size(), 2u);
  // Raw enum values, so renumbering SquareTypes changes this set as well.
  EXPECT_EQ(obstacles, (std::set<int>{3, 4, 6, 7}));
  EXPECT_EQ(colours, (std::set<int>{4, 5, 6}));
  EXPECT_TRUE(widths.count(5) && widths.count(9));
  EXPECT_TRUE(holes);
  // The map wraps after the 99th: there is no 100th.
  EXPECT_FALSE(lm->LoadDataFromLocal(100));
  // Level 1 is a gentle full 9 × 9 score level.
  ASSERT_TRUE(lm->LoadDataFromLocal(1));
  EXPECT_EQ(lm->target, Target::SCORE);
  EXPECT_EQ(lm->maxCols * lm->maxRows, 81);
}

}  // namespace
