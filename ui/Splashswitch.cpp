/*
 * Starts the splash sound and one timed sequence; the sound's own length plays no part in when the
 * menu comes.
 */
#include "ui/Splashswitch.h"

#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "ui/AdCalls.h"
#include "ui/FloatText.h"

void Splashswitch::Start() {
  if (Vol) {
    Vol->playOnAwake = true;
    Vol->volume = 1.0f;
    Vol->Play();
  }
  StartCoroutine(Next());
  engine::Debug::Log("volume is" + FloatText(Vol ? Vol->volume : 0.0f));
}

void Splashswitch::OnDisable() { ad_calls::HideBanner(); }

engine::Routine Splashswitch::Next() {
  co_await engine::WaitForSeconds(8.0f);
  co_await engine::WaitForSeconds(4.6f);
  // Reached 8 + 4.6 = 12.6 s in; the 5.5 s that follow bring the whole splash to 18.1 s.
  ad_calls::ShowOpenAd();
  co_await engine::WaitForSeconds(5.5f);
  engine::SceneManager::LoadScene(1);
}
