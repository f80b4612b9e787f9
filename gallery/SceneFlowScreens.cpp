/*
 * Pictures the scenes around the game: the start screen, the main menu and the first level's
 * lesson. The first four load a scene by build index, 0 for the start screen and 1 for the menu,
 * and let it run for a chosen time; the lesson goes through Stage::PlayLevel instead.
 */
#include "gallery/SceneFlowScreens.h"

#include "gallery/Gallery.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "session/LevelManager.h"
#include "ui/GUIEvents.h"
#include "ui/Tutorial.h"

namespace gallery {
namespace {

void Load(Stage& stage, int buildIndex, const char* what) {
  if (!engine::SceneManager::LoadScene(buildIndex)) throw NotReached(std::string("there is no ") + what);
  stage.Frames(2);
}

}  // namespace

void StartScreen(Stage& stage) {
  Load(stage, 0, "start screen");
  stage.Seconds(3.5);
}

void MainMenu(Stage& stage) {
  Load(stage, 1, "main menu");
  stage.Seconds(1.5);
}

void MenuLoading(Stage& stage) {
  Load(stage, 1, "main menu");
  engine::GameObject* play = engine::GameObject::Find("PlayHolder");
  auto* events = play ? play->GetComponent<GUIEvents>() : nullptr;
  // A missing PlayHolder and one without GUIEvents end in the same message.
  if (!events) throw NotReached("the menu has no Play button");
  events->Play();
  // Play is called on the component directly; half a second later the loading is still to be seen.
  stage.Seconds(0.5);
}

void HowToPlay(Stage& stage) {
  Load(stage, 1, "main menu");
  engine::GameObject& popup = stage.Open("Tutorial");
  if (auto* pager = popup.GetComponentInChildren<Tutorial>()) pager->Next();
  stage.Frames(1);
}

void LevelOneTutorial(Stage& stage) {
  stage.PlayLevel(1);
  engine::GameObject* overlay = nullptr;
  stage.Until(
      [&] {
        // PlayLevel returns before the overlay need exist, so it is looked up anew at each check,
        // for at most 5 s.
        overlay = engine::GameObject::Find("Level/TutorialManager/Tutorial");
        return overlay != nullptr;
      },
      "the tutorial overlay showed", 5);
  stage.Seconds(0.4);  // the hand on its way along the swap
}

}  // namespace gallery
