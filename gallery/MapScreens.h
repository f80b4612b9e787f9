#pragma once
// The level map further up (stars, the avatar, locked nodes, the later themes) and its quit panel.
namespace gallery {

class Stage;

void MapMiddle(Stage& stage);
void MapTop(Stage& stage);
void QuitPanel(Stage& stage);

}  // namespace gallery
