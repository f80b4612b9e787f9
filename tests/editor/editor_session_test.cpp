// The editor's session: undo and redo, a save that writes what the loader reads, a save refused
// with its reason, and the screen driven through its buttons, keys and drags.
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/EditorScene.h"
#include "editor/EditorSession.h"
#include "editor/EditorView.h"
#include "levels/TargetObject.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Files.h"
#include "platform/engine/Input.h"
#include "platform/render/RectTransform.h"
#include "platform/engine/Scene.h"
#include "support/EngineTest.h"
#include "ui/PressElement.h"

namespace {

namespace fs = std::filesystem;
using editor::Brush;
using editor::EditorSession;
using editor::LevelDraft;

// All tests share the one session that EditorSession::Get returns, so each begins by opening a
// file in this folder instead of relying on what an earlier test left.
class EditorSessionTest : public quince::test::EngineTest {
 protected:
  EditorSessionTest() {
    // The process id keeps test processes that run side by side out of each other's files.
    dir = fs::temp_directory_path() / ("quince-editor-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  // Later tests in the same process build the same folder name and expect bog.txt to be a new
  // file, so nothing may be left behind.
  ~EditorSessionTest() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(EditorSessionTest, ANewFileIsSavedAsTheLoaderReadsItAndUndoWalksBack) {
  EditorSession& s = EditorSession::Get();
  std::string why;
  ASSERT_TRUE(s.Open((dir / "bog.txt").string(), why)) << why;
  EXPECT_TRUE(s.unsaved());  // nothing on disk yet
  // Each Edit call is one step of history: the two edits here are taken back by exactly two undos
  // below.
  s.Edit([](LevelDraft& d) { editor::Paint(d, 2, 2, Brush::DoubleJelly); });
  s.Edit([](LevelDraft& d) {
    d.fields.target = Target::BLOCKS;
    // The goal goes in first because the first goal has to be of the kind in fields.target. Its
    // count is given as 0 on purpose: the single double jelly at 2,2 has two layers, and the
    // session sets the count to 2.
    d.goals.insert(d.goals.begin(), {Target::BLOCKS, 0, 1, 0});
  });
  EXPECT_EQ(s.draft().goals[0].targetCount, 2);  // the jelly goal follows the board
  ASSERT_TRUE(s.Save()) << s.message;
  EXPECT_FALSE(s.unsaved());

  const auto text = engine::ReadFile(dir / "bog.txt");
  const auto goals = engine::ReadFile(dir / "bog.goals.json");
  ASSERT_TRUE(text && goals);
  LevelFields fields;
  // What was saved is read with the game's own parsers, not the editor's, so a file only the
  // editor understands would fail here.
  EXPECT_FALSE(ParseLevelText(*text, fields, "bog.txt").error);
  EXPECT_EQ(CountJellyLayers(fields.levelSquaresFile), 2);
  LevelError error;
  EXPECT_TRUE(Quince::Scripts::Targets::TargetLevel::FromJson(*goals, "bog.goals.json", error)) << error.Message();

  // This takes back the goal edit alone, so the target is SCORE again while the jelly stays. The
  // draft now differs from the saved file and counts as unsaved.
  ASSERT_TRUE(s.Undo());
  EXPECT_EQ(s.draft().fields.target, Target::SCORE);
  EXPECT_TRUE(s.unsaved());
  ASSERT_TRUE(s.Undo());
  EXPECT_EQ(editor::JellyLayers(s.draft()), 0);
  // With both edits undone the draft is as it was opened; a further undo changes nothing and says
  // so by returning false.
  EXPECT_FALSE(s.Undo());
  ASSERT_TRUE(s.Redo());
  ASSERT_TRUE(s.Redo());
  // Two redos lead back to the state that was saved, and the session is clean again: unsaved
  // depends on where the draft stands, not on whether anything was done since the save.
  EXPECT_FALSE(s.unsaved());
  EXPECT_FALSE(s.Redo());
}

TEST_F(EditorSessionTest, ALevelWithAProblemIsNotSavedAndTheFileStaysAsItWas) {
  EditorSession& s = EditorSession::Get();
  std::string why;
  ASSERT_TRUE(s.Open((dir / "bog.txt").string(), why)) << why;
  ASSERT_TRUE(s.Save());
  // Taken after a save that succeeded, so the comparison below is against a real file and not two
  // missing ones.
  const auto before = engine::ReadFile(dir / "bog.txt");
  // Star scores must strictly rise, so making the third equal to the first is enough to have the
  // save refused.
  s.Edit([](LevelDraft& d) { d.fields.star3 = d.fields.star1; });
  EXPECT_FALSE(s.Save());
  EXPECT_NE(s.message.find("star scores must rise"), std::string::npos) << s.message;
  EXPECT_EQ(engine::ReadFile(dir / "bog.txt"), before);

  // A level text that does not load is refused with the loader's message.
  engine::WriteFileAtomic(dir / "broken.txt", "MODE 0\nSIZE 9\n");
  engine::WriteFileAtomic(dir / "broken.goals.json", "{\"targets\": []}");
  // Opening a missing file starts a new level, as the other tests do with bog.txt, but a file that
  // is there and broken must fail.
  EXPECT_FALSE(s.Open((dir / "broken.txt").string(), why));
  EXPECT_NE(why.find("broken.txt"), std::string::npos) << why;
}

TEST_F(EditorSessionTest, TheScreenPaintsWithTheChosenBrushAndItsKeysUndo) {
  EditorSession& s = EditorSession::Get();
  std::string why;
  ASSERT_TRUE(s.Open((dir / "bog.txt").string(), why)) << why;
  editor::RegisterScenes({});
  engine::SceneManager::LoadScene(editor::kEditorScene);
  // The scene moves on only when the test steps frames, so it gets two to build its buttons before
  // they are looked up by path.
  StepFrames(2);
  ASSERT_TRUE(ui::Press("Editor/BrushCage", [this] { StepFrames(1); }, why)) << why;
  ASSERT_TRUE(ui::Press("Editor/Board/Cell 3,4", [this] { StepFrames(1); }, why)) << why;
  // Squares are stored row by row, nine to a row, and a cell's name gives column then row: cell
  // 3,4 is index 4 * 9 + 3 = 39.
  EXPECT_EQ(s.draft().fields.levelSquaresFile[4 * 9 + 3].obstacle, SquareTypes::WIREBLOCK);
  // The key is held for one frame and let go for another, so the screen sees a full press and the
  // key is not left down for the steps that follow.
  engine::Input::SetKey(engine::KeyCode::Z, true);
  StepFrames(1);
  engine::Input::SetKey(engine::KeyCode::Z, false);
  StepFrames(1);
  EXPECT_EQ(s.draft().fields.levelSquaresFile[4 * 9 + 3].obstacle, SquareTypes::EMPTY);
  ASSERT_TRUE(ui::Press("Editor/ColsLess", [this] { StepFrames(1); }, why)) << why;
  EXPECT_EQ(s.draft().fields.maxCols, 8);
}

TEST_F(EditorSessionTest, ADragPaintsEveryCellItCrossesAsOneUndoableStroke) {
  EditorSession& s = EditorSession::Get();
  std::string why;
  ASSERT_TRUE(s.Open((dir / "bog.txt").string(), why)) << why;
  editor::RegisterScenes({});
  engine::SceneManager::LoadScene(editor::kEditorScene);
  StepFrames(2);
  ASSERT_TRUE(ui::Press("Editor/BrushCage", [this] { StepFrames(1); }, why)) << why;
  // Reads the session's draft anew at each call, so the same check serves after a stroke and after
  // an undo.
  auto cage = [&](int col, int row) { return s.draft().fields.levelSquaresFile[static_cast<std::size_t>(row * 9 + col)].obstacle == SquareTypes::WIREBLOCK; };
  // Plays one stroke: the pointer goes to the centre of each cell in turn, with a frame at each so
  // the screen notices it there.
  auto drag = [&](std::vector<std::pair<int, int>> cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const std::string path = "Editor/Board/Cell " + std::to_string(cells[i].first) + "," + std::to_string(cells[i].second);
      const engine::Rect r = ui::FindByPath(path)->GetComponent<render::RectTransform>()->screenRect();
      engine::Input::SetMousePosition({r.x + r.width / 2, r.y + r.height / 2});
      // Pressed only once the pointer is over the first cell, since that cell decides whether the
      // stroke puts cages on or takes them off.
      if (i == 0) engine::Input::SetMouseButton(0, true);
      StepFrames(1);
    }
    engine::Input::SetMouseButton(0, false);
    // The release needs a frame of its own to be seen; without it the next drag could run on as
    // the same stroke.
    StepFrames(1);
  };
  // Painting an obstacle where it already stands takes it off, so a stroke that painted blindly
  // would clear this cell. Being an edit of its own, it also outlives the undo of both strokes.
  s.Edit([](LevelDraft& d) { editor::Paint(d, 3, 1, Brush::Cage); });  // one caged already
  drag({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {3, 1}});  // back over a cell paints it once only
  for (int col = 1; col <= 4; ++col) EXPECT_TRUE(cage(col, 1)) << col;  // the caged one keeps it
  // A stroke that starts on a cage takes cages off, and leaves the others' absence alone.
  drag({{2, 1}, {2, 2}, {3, 1}});
  EXPECT_FALSE(cage(2, 1));
  // This cell had no cage. A stroke that toggled each cell would have put one here.
  EXPECT_FALSE(cage(2, 2));
  EXPECT_FALSE(cage(3, 1));
  EXPECT_TRUE(cage(1, 1));
  ASSERT_TRUE(s.Undo());  // the whole second stroke
  EXPECT_TRUE(cage(2, 1) && cage(3, 1) && !cage(2, 2));
  ASSERT_TRUE(s.Undo());  // the whole first stroke
  // Only the cage at 3,1 is left, as it was there before the first stroke.
  EXPECT_TRUE(!cage(1, 1) && !cage(2, 1) && cage(3, 1) && !cage(4, 1));
}

}  // namespace
