#pragma once
// The menus' general buttons: play (the game scene behind a loading bar), settings, pause, rate,
// the social buttons. An object named "FaceBook", "Share" or "FaceBookLogout" hides itself while the
// session has social features off.
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/render/Graphic.h"

class GUIEvents : public engine::Behaviour {
 public:
  // The loading bar Play drives; the menu's builder sets them to the ones MenuAds carries.
  engine::Ref<render::Image> loadingImage;
  engine::Ref<render::Text> loadingText;
  float loadingTime = 6.0f;

  void Update() override;

  void start();
  void Settings();
  void Play();
  void Nextscene();
  void Pause();
  void FaceBookLogin();
  void FaceBookLogout();
  void Share();
  void RateUs();

  engine::Routine LoadSceneAsync();

  // "OpenLevel" back to 1 once it has run past the map's last level.
  static void ResetOpenLevelPastTheMap();
};
