#pragma once
// A level view in a fresh world: the session with the board templates, a level read from text in
// the test, and pieces coloured from a small picture ("R G B" rows; "." leaves a cell empty).
#include <string>
#include <vector>

#include "session/SessionTemplates.h"
#include "board/Item.h"
#include "board/Square.h"
#include "levels/LevelFile.h"
#include "platform/engine/Random.h"
#include "session/LevelManager.h"
#include "support/EngineTest.h"

namespace quince::test {

class BoardTest : public EngineTest {
 protected:
  BoardTest() {
    engine::Random::InitState(7);
    lm = CreateLevelSession();
    StepFrames(1);  // the session's first frame opens the map, which clears the board root
    LevelManager::Score = 0;
  }

  // Reads the level text into the session (no goal asset needed).
  void Load(const std::string& levelText, LevelManager::TargetList goals = {}) {
    // A test may build several boards; the previous one goes first.
    std::vector<engine::GameObject*> old(lm->GameField->transform().children());
    for (engine::GameObject* child : old) engine::DestroyImmediate(child);
    LevelParseOutcome out = ParseLevelText(levelText, *lm, "Levels/test.txt");
    ASSERT_FALSE(out.error) << out.error->Message();
    lm->targetObject = std::move(goals);
    lm->TargetBlocks(CountJellyLayers(lm->levelSquaresFile));
  }
  // Loads the level and builds its cells (no outline, no pieces).
  void Build(const std::string& levelText, LevelManager::TargetList goals = {}) {
    Load(levelText, std::move(goals));
    lm->GameField->SetActive(true);
    lm->GenerateLevel();
  }

  Square* At(int col, int row) const { return lm->board->GetSquare(col, row); }

  // Puts a piece of the given colour on every cell the picture names: R G B Y P O are 0 .. 5.
  void Paint(const std::vector<std::string>& rows) {
    std::vector<std::pair<Item*, int>> made;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
      int c = 0;
      for (char ch : rows[static_cast<std::size_t>(r)]) {
        if (ch == ' ') continue;
        const int colour = std::string("RGBYPO").find(ch) == std::string::npos ? -1 : static_cast<int>(std::string("RGBYPO").find(ch));
        if (colour >= 0)
          if (Square* s = At(c, r)) made.emplace_back(s->GenItem(false), colour);
        ++c;
      }
    }
    StepFrames(1);  // first frames pick colours; the picture's colours win
    for (auto& [item, colour] : made)
      if (item) item->SetColor(colour);
  }

  Item* PieceAt(int col, int row) const {
    Square* s = At(col, row);
    return s ? s->item.get() : nullptr;
  }

  LevelManager* lm = nullptr;
};

}  // namespace quince::test
