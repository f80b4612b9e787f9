#pragma once
// The level's background picture: a new one every changeBackgoundEveryLevels levels, the last one
// for every level beyond.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/render/Sprite.h"

class Background : public engine::Behaviour {
 public:
  std::vector<render::SpritePtr> pictures;
  int changeBackgoundEveryLevels = 20;

  void OnEnable() override;
  void OnDisable() override;
  // Keeps the picture stretched over the camera's view, whatever the window's shape.
  void LateUpdate() override;
  void ShowPicture();
  // Which picture a level shows.
  static int PictureIndex(int level, int everyLevels, int pictureCount);

 private:
  int loadedToken_ = 0;
  float fittedHeight_ = 0, fittedWidth_ = 0;
};
