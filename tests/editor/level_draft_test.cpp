// The editor's level model: what it writes is what the loader reads, byte for byte for every
// shipped level, and what it refuses to save.
#include <gtest/gtest.h>

#include "editor/LevelDraft.h"
#include "platform/engine/Resources.h"
#include "support/EngineTest.h"

namespace {

using editor::Brush;
using editor::LevelDraft;

class LevelDraftTest : public quince::test::EngineTest {};

// Reads shipped level n as a draft. A level that does not load is recorded as a failure and an
// empty draft is returned, so the loop over the levels goes on and names each bad one.
LevelDraft Shipped(int n) {
  const auto text = engine::Resources::LoadText(LevelTextResource(n));
  const auto goals = engine::Resources::LoadText(TargetsResource(n));
  std::string why;
  auto d = text && goals ? editor::ReadDraft(*text, *goals, LevelTextFile(n), TargetsFile(n), why) : std::nullopt;
  EXPECT_TRUE(d) << n << ": " << why;
  return d ? *d : LevelDraft{};
}

TEST_F(LevelDraftTest, EveryShippedLevelIsWrittenBackByteForByte) {
  for (int n = 1; n <= 99; ++n) {
    const LevelDraft d = Shipped(n);
    EXPECT_EQ(editor::LevelText(d.fields), *engine::Resources::LoadText(LevelTextResource(n))) << "level " << n;
    EXPECT_EQ(editor::GoalsText(d.goals), *engine::Resources::LoadText(TargetsResource(n))) << "level " << n;
    // The HUD lines the editor derives from the goals are the ones the level has.
    LevelDraft followed = d;
    // Works on a copy: if deriving the lines again changes nothing, opening and saving a shipped
    // level leaves them alone.
    editor::FollowGoals(followed);
    EXPECT_TRUE(followed == d) << "level " << n << " writes\n" << editor::LevelText(followed.fields);
    // The message is built only when the check fails, so front() is not reached with an empty
    // list.
    EXPECT_TRUE(editor::Problems(d).empty()) << "level " << n << ": " << editor::Problems(d).front();
  }
}

TEST_F(LevelDraftTest, AnEditedLevelReadsBackAsItWasLeft) {
  LevelDraft d = editor::NewDraft();
  // Seven columns by five rows, which gives the five lines of seven numbers expected below.
  editor::Resize(d, 7, 5);
  editor::Paint(d, 0, 0, Brush::Hole);
  editor::Paint(d, 1, 0, Brush::DoubleJelly);
  editor::Paint(d, 1, 0, Brush::Cage);      // jelly under a cage
  editor::Paint(d, 2, 0, Brush::Jelly);
  editor::Paint(d, 2, 0, Brush::Solid);
  editor::Paint(d, 2, 0, Brush::Solid);     // the same obstacle again takes it off
  editor::Paint(d, 3, 1, Brush::Thriving);
  editor::Paint(d, 4, 1, Brush::Undestroyable);
  editor::Paint(d, 0, 0, Brush::Cage);      // an obstacle on a hole makes a cell
  d.fields.target = Target::BLOCKS;
  d.goals = {{Target::BLOCKS, 0, 1, 0}, {Target::SCORE, 0, 1, 900}};
  // Has to run before the text is written and compared: it fills in the goal's count and the lines
  // that depend on the goals.
  editor::FollowGoals(d);
  // The double jelly at 1,0 counts two and the jelly at 2,0 one. The cage over the first does not
  // hide its layers.
  EXPECT_EQ(d.goals[0].targetCount, 3);
  const std::string text = editor::LevelText(d.fields);
  // Only the board is compared, from its first row on. The units digit shows the obstacle and the
  // tens digit the cell beneath: 13 is a cage on a plain cell, 53 the same cage over double jelly,
  // 21 a jelly whose solid block was taken off again. In the second row 17 is the thriving block
  // at 3,1 and 16 the undestroyable one at 4,1.
  EXPECT_EQ(text.substr(text.find("\n13 ")), "\n13 53 21 11 11 11 11\n11 11 11 17 16 11 11\n"
                                             "11 11 11 11 11 11 11\n11 11 11 11 11 11 11\n11 11 11 11 11 11 11\n");
  std::string why;
  const auto back = editor::ReadDraft(text, editor::GoalsText(d.goals), "edited.txt", "edited.goals.json", why);
  ASSERT_TRUE(back) << why;
  // The whole draft is compared, goals included, so a field the writer leaves out shows up even
  // when the board is right.
  EXPECT_TRUE(*back == d);
}

TEST_F(LevelDraftTest, WhatCannotBePlayedIsNamed) {
  // Each case spoils a new draft in one way and gives a piece of the message it should cause. The
  // edits are plain function pointers, so the lambdas can capture nothing.
  const struct {
    const char* what;
    void (*edit)(LevelDraft&);
    const char* problem;
  } cases[] = {
      {"jelly goal without its jelly", [](LevelDraft& d) { d.fields.target = Target::BLOCKS, d.goals = {{Target::BLOCKS, 0, 1, 5}}; },
       "asks for 5 jelly layers, the board has 0"},
      {"colour out of play", [](LevelDraft& d) { d.fields.target = Target::COLLECT, d.goals = {{Target::COLLECT, 5, 1, 10}}; },
       "colour 5 is not in play with 5 colours"},
      {"ingredient over a hole in the last row",
       [](LevelDraft& d) {
         // A new board has nine rows, so row 8 is the last one, and the hole takes the exit from
         // column 4.
         d.fields.target = Target::INGREDIENT, d.goals = {{Target::INGREDIENT, 0, 1, 2}};
         editor::Paint(d, 4, 8, Brush::Hole);
       },
       "an ingredient has no exit"},
      {"ingredient above an undestroyable block",
       [](LevelDraft& d) {
         // Here the last row is whole, but the block in the middle of column 4 can never be
         // cleared, so nothing above it gets down.
         d.fields.target = Target::INGREDIENT, d.goals = {{Target::INGREDIENT, 0, 2, 2}};
         editor::Paint(d, 4, 4, Brush::Undestroyable);
       },
       "no way down"},
      {"stars out of order", [](LevelDraft& d) { d.fields.star2 = d.fields.star3; }, "star scores must rise"},
      {"goal of another kind first", [](LevelDraft& d) { d.fields.target = Target::COLLECT; }, "first goal must be"},
      {"no cell", [](LevelDraft& d) {
         for (int r = 0; r < 9; ++r)
           for (int c = 0; c < 9; ++c) editor::Paint(d, c, r, Brush::Hole);
       }, "no cell"},
  };
  // The unspoiled draft must have no problem, or a case below could pass for a fault its edit did
  // not cause.
  EXPECT_TRUE(editor::Problems(editor::NewDraft()).empty());
  for (const auto& c : cases) {
    LevelDraft d = editor::NewDraft();
    c.edit(d);
    const auto problems = editor::Problems(d);
    bool named = false;
    // One edit may cause several problems, so the expected one may stand anywhere in the list.
    for (const auto& p : problems) named |= p.find(c.problem) != std::string::npos;
    EXPECT_TRUE(named) << c.what << ": " << (problems.empty() ? "no problem found" : problems.front());
  }
}

}  // namespace
