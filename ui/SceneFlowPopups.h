#pragma once
// Popups that the menu and the game scene share, in the widget kit (ui/WidgetKit.h) and the popup
// frame (ui/popups/PopupFrame.h): the question before the game quits, and the how-to-play
// pictures ("Tutorial").
#include <functional>

#include "platform/engine/GameObject.h"

namespace ui_popups {

// "QuitPanel" with "Yes" (quit) and "No" (stay); the panel closes itself on No.
engine::GameObject* QuitPanel(engine::GameObject* canvas, std::function<void()> quit, std::function<void()> stay);
// "Tutorial": the pictures that explain the game, paged with Back and Next.
engine::GameObject* HowToPlay(engine::GameObject* canvas);

}  // namespace ui_popups
