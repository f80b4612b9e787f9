#pragma once
// Draws what the house-ad service shows over the game, on a canvas above every other: the banner,
// the rectangle and the full-screen ad with its close button and countdown. While a full-screen
// ad shows, the layer takes the frame's input (only its close button and the back key answer)
// and holds game time (engine::Time::SetHeld); the game's time scale is left as the game set it.
// Lives on a persistent object "HouseAds", made on the first frame a house service is active; it
// also passes the application's pause and resume on to the service as app-state notices.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace sdk {

class HouseAdService;

class HouseAdLayer : public engine::Behaviour {
 public:
  // Names of the layer's parts (tests and the gallery find them).
  static constexpr const char* kObjectName = "HouseAds";
  // The rectangle's size in canvas units of the 540 × 960 reference view, at the top left.
  static constexpr float kRectangleWidth = 450;
  static constexpr float kRectangleHeight = 375;

  void OnApplicationPause(bool paused) override;

  // Installs the once-a-frame work (input phase): the service's tick, then the layer.
  static void InstallOnce();
  // One frame of the layer for `service`: makes the layer when needed, shows what the service
  // shows, answers the close button and holds input and time while a full-screen ad is up.
  static void Frame(HouseAdService& service);
  // The layer object, or null before the first frame.
  static engine::GameObject* Find();
};

}  // namespace sdk
