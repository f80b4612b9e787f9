/*
 * Start begins the music at once and leaves the banner to a coroutine, so the one-second wait
 * holds up nothing else.
 */
#include "ui/menu/MenuAds.h"

#include "platform/engine/Log.h"
#include "services/AdsController.h"

void MenuAds::Start() {
  if (myaudio) {
    myaudio->Play();
    myaudio->volume = 1;
    myaudio->playOnAwake = true;
  }
  StartCoroutine(ShowBannerSoon());
}

engine::Routine MenuAds::ShowBannerSoon() {
  co_await engine::WaitForSeconds(1);
  if (ads) ads->ShowBanner();
  engine::Debug::Log("in menu ads....");
}

void MenuAds::Hidebaner() {
  if (ads) ads->HideBanner();
}
