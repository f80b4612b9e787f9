#pragma once
// The main menu (build index 1): the title, Play with its loading bar, settings, the account
// screen, rating and the privacy policy.
namespace quince::app {

struct RunObjects;

// `run`: the run's sound and music banks and ad objects, made here when the menu is the first scene
// to need them.
void BuildMenuScene(RunObjects& run);

}  // namespace quince::app
