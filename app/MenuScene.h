#pragma once
// The main menu (build index 1): the title, Play with its loading bar, settings, the account
// screen, rating and the privacy policy.
namespace quince::app {

void BuildMenuScene();

}  // namespace quince::app
