/*
 * Brings the editor into three states worth a picture and adds them to the gallery's list. Each
 * screen first opens a level in the shared EditorSession, changes it where needed and only then
 * loads its scene, so the scene is built from a session that is ready. A step that fails throws
 * NotReached with the reason.
 */
#include "editor/EditorScreens.h"

#include <filesystem>
#include <string>

#include "editor/EditorScene.h"
#include "editor/EditorSession.h"
#include "gallery/Gallery.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "session/LevelManager.h"

namespace editor {
namespace {

using gallery::NotReached;
using gallery::Stage;

// Enough runs for a figure in a picture, on a few workers.
constexpr int kGalleryRuns = 60, kGalleryJobs = 4;

void OpenShipped(int level) {
  std::string why;
  if (!EditorSession::Get().Open(std::to_string(level), why)) throw NotReached(why);
}

void ShowEditor(Stage& stage) {
  if (!engine::SceneManager::LoadScene(kEditorScene)) throw NotReached("there is no editor scene");
  stage.Frames(3);
}

void EditorWithWinRate(Stage& stage) {
  OpenShipped(30);
  std::error_code ec;
  // On Linux /proc/self/exe links to the running executable, so the measurement is given this very
  // program. With ec passed, a failed lookup gives an empty path instead of an exception.
  EditorSession::Get().StartWinRate(std::filesystem::read_symlink("/proc/self/exe", ec), kGalleryRuns, kGalleryJobs);
  EditorSession::Get().brush = Brush::Cage;
  ShowEditor(stage);
  if (!EditorSession::Get().winRate()->WaitIdle(120)) throw NotReached("the win rate was not measured in 120 s");
  stage.Frames(2);
  EditorSession::Get().StopWinRate();
}

void EditorWithProblems(Stage& stage) {
  // Level 10's cherries with a hole put in the last row and the jelly goal asked for.
  OpenShipped(10);
  // All four changes go through one Edit, so they form a single undo step.
  EditorSession::Get().Edit([](LevelDraft& d) {
    Paint(d, 4, 8, Brush::Hole);
    Paint(d, 3, 3, Brush::Jelly);
    d.goals.push_back({Target::BLOCKS, 0, 1, 0});
    d.goals.push_back({Target::COLLECT, 5, 1, 12});
  });
  EditorSession::Get().Save();  // refused: the problems say why
  ShowEditor(stage);
}

void EditorPlay(Stage& stage) {
  OpenShipped(1);  // level 1: played from the editor, without its lesson
  if (!engine::SceneManager::LoadScene(kPlayScene)) throw NotReached("there is no editor play scene");
  // THIS is tested first because it may still be null while the level is being set up.
  stage.Until([] { return LevelManager::THIS && LevelManager::THIS->GameStatus == GameState::Playing; }, "the level in play");
  stage.Seconds(1.5);
}

}  // namespace

void AddGalleryScreens() {
  gallery::AddScreens({
      {"editor", "The level editor on level 30: the board painted with jelly, cages and blocks, its rules and goals, "
                 "the bot's win rate measured in the background",
       EditorWithWinRate},
      {"editor-problems", "An edited level the editor will not save: a hole under the cherries' exit, a colour not "
                          "in play; Save refused with the reason",
       EditorWithProblems},
      {"editor-play", "Level 1 played from the editor (no lesson over it); E goes back", EditorPlay},
  });
}

}  // namespace editor
