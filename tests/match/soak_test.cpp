// Plays random accepted moves over several levels and checks the board after every settled move.
// By default 2,000 moves over ten levels with seed 0; the environment sets a longer soak:
//   QUINCE_SOAK_MOVES   moves in all (spread evenly over the levels)
//   QUINCE_SOAK_SEED    the random seed
//   QUINCE_SOAK_LEVELS  level numbers ("2,9,17") or "all" (every level file there is)
// scripts/soak.sh runs a long soak under the sanitizers.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "levels/LevelFile.h"
#include "match/SwapRule.h"
#include "platform/engine/Resources.h"

#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "support/BoardHarness.h"

namespace quince::test {
namespace {

using engine::GameObject;

struct Move {
  int col, row;
  Dir dir;
};

class SoakTest : public BoardTest {
 protected:
  // The swaps that stand on the board as the test sees it, by the game's own rule. The game judges
  // again once the pointer has made the swap: they differ when the pointer reached another piece
  // or the board changed in between.
  std::vector<Move> AcceptedMoves() const {
    std::vector<Move> moves;
    const struct {
      int dc, dr;
      Dir dir;
    } steps[] = {{-1, 0, Dir::Left}, {1, 0, Dir::Right}, {0, -1, Dir::Up}, {0, 1, Dir::Down}};
    for (int r = 0; r < lm->maxRows; ++r)
      for (int c = 0; c < lm->maxCols; ++c) {
        Square* a = CellAt(c, r);
        if (!a || !a->item || !a->CanGoOut()) continue;
        for (const auto& s : steps) {
          Square* b = lm->board->GetSquare(c + s.dc, r + s.dr);
          if (b && b->item && b->CanGoOut() && JudgeSwap(*a, *b).Stands(false)) moves.push_back({c, r, s.dir});
        }
      }
    return moves;
  }

  // Keeps the level going: never out of moves or seconds, but with few left, so a win's bonus
  // sequence is short. The goals stay as they are, within reach: a level whose ingredients could
  // never leave would fill up with them and run out of moves.
  void KeepPlaying() {
    const int least = lm->limitType == LIMIT::MOVES ? 12 : 40;
    if (lm->Limit < least) lm->Limit = least;
  }

  // Lets a win's end sequence run out. It is a routine of the session, not of the board: a level
  // started while it runs would have its pieces turned special and fired, and be won, by it.
  ::testing::AssertionResult EndSequenceOver() {
    const double give_up = engine::Time::time() + 120;
    while (lm->GameStatus == GameState::PreWinAnimations || lm->DragBlocked()) {
      if (engine::Time::time() > give_up) return ::testing::AssertionFailure() << "the win never ended\n" << Picture();
      StepFrames(1);
    }
    return ::testing::AssertionSuccess();
  }

  // A level won (or ended) is played again from its start once its end sequence is over.
  ::testing::AssertionResult AgainWhenOver(int level) {
    if (lm->GameStatus == GameState::Playing) return ::testing::AssertionSuccess();
    if (auto over = EndSequenceOver(); !over) return over;
    StepSeconds(0.5);
    if (lm->GameStatus == GameState::Playing) return ::testing::AssertionSuccess();
    if (!PlayLevel(level)) return ::testing::AssertionFailure() << "level " << level << " cannot be played again";
    KeepPlaying();
    return ::testing::AssertionSuccess();
  }

  void CheckBoard(int level, int move) {
    SCOPED_TRACE("level " + std::to_string(level) + ", move " + std::to_string(move));
    ASSERT_FALSE(lm->DragBlocked());
    for (int r = 0; r < lm->maxRows; ++r)
      for (int c = 0; c < lm->maxCols; ++c)
        if (Item* p = PieceAt(c, r)) {
          ASSERT_EQ(p->square.get(), CellAt(c, r)) << "piece at " << c << "," << r << "\n" << Picture();
        }
    for (GameObject* go : GameObject::FindGameObjectsWithTag("Item")) {
      const Item* p = go->GetComponent<Item>();
      ASSERT_TRUE(p && !p->falling) << Picture();
    }
  }
};

int EnvInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

std::vector<int> SoakLevels() {
  // Holes, wire on jelly, solid, undestroyable and thriving blocks, ingredients, a clock, mixed.
  std::vector<int> levels = {2, 9, 11, 13, 14, 17, 20, 25, 28, 30};
  const char* v = std::getenv("QUINCE_SOAK_LEVELS");
  if (!v || !*v) return levels;
  levels.clear();
  if (std::string(v) == "all") {
    for (int n = 1; n <= 999; ++n)
      if (engine::Resources::LoadText(LevelTextResource(n))) levels.push_back(n);
    return levels;
  }
  std::stringstream list(v);
  for (std::string item; std::getline(list, item, ',');) levels.push_back(std::atoi(item.c_str()));
  return levels;
}

TEST_F(SoakTest, RandomMovesKeepTheBoardConsistent) {
  const std::vector<int> levels = SoakLevels();
  ASSERT_FALSE(levels.empty());
  const int total = EnvInt("QUINCE_SOAK_MOVES", 2000);
  engine::Random::InitState(static_cast<std::uint32_t>(EnvInt("QUINCE_SOAK_SEED", 0)));
  int played = 0;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const int level = levels[i];
    // The first levels take the moves that do not divide evenly.
    const int movesPerLevel = total / static_cast<int>(levels.size()) + (static_cast<int>(i) < total % static_cast<int>(levels.size()) ? 1 : 0);
    ASSERT_TRUE(EndSequenceOver()) << "before level " << level;
    ASSERT_TRUE(PlayLevel(level)) << "level " << level;
    KeepPlaying();
    for (int move = 0; move < movesPerLevel; ++move) {
      ASSERT_TRUE(AgainWhenOver(level)) << "level " << level << ", move " << move;
      std::vector<Move> moves;
      // With no move left the hint finder reshuffles the board.
      const double give_up = engine::Time::time() + 20;
      while ((moves = AcceptedMoves()).empty() || lm->GameStatus != GameState::Playing || lm->DragBlocked()) {
        ASSERT_LT(engine::Time::time(), give_up) << "level " << level << " stuck\n" << Picture();
        StepFrames(1);
      }
      const Move m = moves[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(moves.size())))];
      const int before = lm->moveID;
      Swap(m.col, m.row, m.dir);
      ASSERT_TRUE(Settle(120)) << "level " << level << ", move " << move << "\n" << Picture();
      // A move that ends the level (goals met) starts the end sequence; the next move plays it again.
      if (lm->GameStatus == GameState::Playing) {
        ASSERT_EQ(lm->moveID, before + 1) << "level " << level << ", move " << move
                                          << ": the swap of (" << m.col << ", " << m.row << ") direction "
                                          << static_cast<int>(m.dir) << " was judged differently\n" << Picture();
        CheckBoard(level, move);
      }
      KeepPlaying();
      ++played;
    }
  }
  EXPECT_EQ(played, total);
  // scripts/soak.sh adds these up over its processes.
  std::printf("soak: %d moves over %zu levels, seed %d\n", played, levels.size(), EnvInt("QUINCE_SOAK_SEED", 0));
}

}  // namespace
}  // namespace quince::test
