/*
 * Handles the interface buttons that open popups, change scenes or call the social service. Play
 * is the longest path: it starts a coroutine that loads the scene in the background, shows the
 * "Loading" child and corrects the saved level number. The coroutine then drives the menu's
 * progress bar and lets the scene in once the bar is full. Social calls are skipped when no
 * service is set.
 */
#include "ui/GUIEvents.h"

#include "audio/SoundBase.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "services/SocialController.h"
#include "session/LevelManager.h"
#include "ui/Links.h"
#include "ui/LoadingBar.h"
#include "ui/OpenLink.h"
#include "ui/menu/MenuAds.h"
#include "ui/popups/PopupSupport.h"

namespace {

void ShowGlobal(const char* name) {
  if (engine::GameObject* popup = popup_support::Global(name)) popup->SetActive(true);
}

}  // namespace

// Only the three social buttons are concerned; they hide themselves when there is no session or it
// has social features off.
void GUIEvents::Update() {
  const std::string& own = gameObject()->name();
  if (own != "FaceBook" && own != "Share" && own != "FaceBookLogout") return;
  const LevelManager* lm = LevelManager::THIS.get();
  if (!lm || !lm->SocialEnabled) gameObject()->SetActive(false);
}

// A saved level of 98 is kept, while 99 or more goes back to 1. With nothing saved, the session's
// current level is tested instead.
void GUIEvents::ResetOpenLevelPastTheMap() {
  const int fallback = LevelManager::THIS ? LevelManager::THIS->currentLevel : 0;
  if (engine::PlayerPrefs::GetInt("OpenLevel", fallback) >= 99) engine::PlayerPrefs::SetInt("OpenLevel", 1);
}

void GUIEvents::start() { ResetOpenLevelPastTheMap(); }

void GUIEvents::Settings() {
  PlaySound(&SoundBase::click);
  // The popup brings the rectangle ad and takes it away again (ui/popups/SettingsPopups.cpp).
  ShowGlobal("Settings");
}

void GUIEvents::Play() {
  StartCoroutine(LoadSceneAsync());
  PlaySound(&SoundBase::click);
  if (engine::Transform* loading = transform().Find("Loading")) loading->gameObject()->SetActive(true);
  ResetOpenLevelPastTheMap();
}

engine::Routine GUIEvents::LoadSceneAsync() {
  auto operation = engine::SceneManager::LoadSceneAsync(2);
  // Holds the loaded scene back, so it can't replace the menu before the bar has filled.
  operation->allowSceneActivation = false;
  float elapsed = 0;
  while (true) {
    // The bar is the one MenuAds carries.
    const MenuAds* bar = menuBar.get();
    const float loadingTime = bar ? bar->loadingTime : 6.0f;
    // The extra 0.08 s a frame makes the menu's bar fill faster than the clock.
    elapsed += engine::Time::deltaTime() + 0.08f;
    // At 60 frames a second each frame adds about 0.097, so a loading time of 6 is reached after
    // 63 frames, roughly one second.
    const float progress = loading_bar::Progress(elapsed, loadingTime);
    if (bar && bar->loadingImage) bar->loadingImage->fillAmount = progress;
    if (bar && bar->loadingText) bar->loadingText->text = loading_bar::Percent(progress);
    if (progress >= 1.0f && elapsed >= loadingTime) {
      operation->allowSceneActivation = true;
      co_return;
    }
    co_await engine::NextFrame();
  }
}

void GUIEvents::Nextscene() { engine::SceneManager::LoadScene("game"); }

void GUIEvents::Pause() {
  PlaySound(&SoundBase::click);
  const LevelManager* lm = LevelManager::THIS.get();
  // The click sounds in any state, but the pause popup opens only during play.
  if (!lm || lm->gameStatus() != GameState::Playing) return;
  ShowGlobal("MenuPause");
}

void GUIEvents::FaceBookLogin() {
  if (social) social->CallFBLogin();
}
void GUIEvents::FaceBookLogout() {
  if (social) social->CallFBLogout();
}
void GUIEvents::Share() {
  if (social) social->Share();
}

void GUIEvents::RateUs() { links::Open(links::storePage); }

void GUIEvents::BackToMenu() {
  PlaySound(&SoundBase::click);
  engine::SceneManager::LoadScene("menu");
}
