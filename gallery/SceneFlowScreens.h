#pragma once
// The start screen, the main menu and level 1's tutorial overlay.
namespace gallery {

class Stage;

void StartScreen(Stage& stage);
void MainMenu(Stage& stage);
void MenuLoading(Stage& stage);
void HowToPlay(Stage& stage);
void LevelOneTutorial(Stage& stage);

}  // namespace gallery
