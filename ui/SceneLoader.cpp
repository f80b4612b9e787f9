/*
 * Runs two coroutines side by side from Start: one times the ad calls, the other fills the bar and
 * holds scene 1 back until the bar is done. They share no state and keep their own clocks.
 */
#include "ui/SceneLoader.h"

#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "ui/AdCalls.h"
#include "ui/LoadingBar.h"

void SceneLoader::Start() {
  StartCoroutine(Next());
  StartCoroutine(LoadSceneAsync());
}

void SceneLoader::OnDisable() { ad_calls::HideBanner(); }

engine::Routine SceneLoader::Next() {
  co_await engine::WaitForSeconds(4.0f);
  ad_calls::ShowBanner();
  co_await engine::WaitForSeconds(4.6f);
  ad_calls::ShowOpenAd();
}

engine::Routine SceneLoader::LoadSceneAsync() {
  auto operation = engine::SceneManager::LoadSceneAsync(1);
  // Without this the new scene could take over as soon as it is loaded, before the bar is full.
  operation->allowSceneActivation = false;
  float elapsed = 0;
  while (true) {
    elapsed += engine::Time::deltaTime();
    const float progress = loading_bar::Progress(elapsed, loadingTime);
    if (loadingImage) loadingImage->fillAmount = progress;
    if (loadingText) loadingText->text = loading_bar::Percent(progress);
    if (progress >= 1.0f && elapsed >= loadingTime) {
      operation->allowSceneActivation = true;
      co_return;
    }
    co_await engine::NextFrame();
  }
}
