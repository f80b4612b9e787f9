#pragma once
// The menus' general buttons: play (the game scene behind a loading bar), settings, pause, rate,
// the social buttons. An object named "FaceBook", "Share" or "FaceBookLogout" hides itself while the
// session has social features off.
#include "audio/AudioBanks.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

class MenuAds;
class SocialController;

class GUIEvents : public engine::Behaviour, public BankUser {
 public:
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

  // The scene's social controller, handed by its builder; none: the social buttons do nothing.
  engine::Ref<SocialController> social;
  // The menu's loading bar that Play fills, handed by its builder; none: the load takes the default
  // six seconds with no bar.
  engine::Ref<MenuAds> menuBar;
  // From the map back to the main menu (its account screen, its settings).
  void BackToMenu();

  engine::Routine LoadSceneAsync();

  // "OpenLevel" back to 1 once it has run past the map's last level.
  static void ResetOpenLevelPastTheMap();
};
