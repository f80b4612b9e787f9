#pragma once
// Fits the main camera: 8 world units across on the map; in a level, the board's pieces with room
// for the interface above and below, on any window shape.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"
#include "platform/render/Sprite.h"

class AspectCamera : public engine::Behaviour {
 public:
  // The map background's picture (kept for the map; the fitting does not read it).
  render::SpritePtr map;
  // The pieces' extent in world units: x, y of the top-left piece, width and height.
  engine::Rect fieldRect;
  float fieldHeight = 0;
  float fielgWidth = 0;

  void OnEnable() override;
  void OnDisable() override;
  void UpdateAspect();
  engine::Routine Wait();

  // The orthographic sizes the fitting chooses, for a screen of width × height pixels.
  static float MapSize(int screenWidth, int screenHeight);
  static float LevelSize(float fieldWidth, float fieldHeight, int screenWidth, int screenHeight);

 private:
  int mapToken_ = 0, enterToken_ = 0;
};
