#pragma once
// The main menu (build index 1): the title, Play with its loading bar, settings, the account
// screen, rating and the privacy policy.
class AudioBanks;

namespace quince::app {

// `banks`: the run's sound and music banks, made here when the menu is the first scene to play them.
void BuildMenuScene(AudioBanks& banks);

}  // namespace quince::app
