#include "app/StartScene.h"

#include "app/SceneKit.h"
#include "platform/engine/GameObject.h"
#include "platform/sound/AudioSource.h"
#include "services/AdObjects.h"
#include "ui/SceneLoader.h"
#include "ui/Splashswitch.h"
#include "ui/Timer.h"

namespace quince::app {

using engine::Color;
using engine::GameObject;

void BuildStartScene(AdObjects& ads) {
  ads.Ensure();
  kit::MainCamera(Color::FromRGBA8(255, 196, 92));
  // The ads controller starts here, so the loading screen's banner and app-open ad can load.
  ads.Ensure();
  GameObject* canvas = kit::ScreenCanvas("Canvas", 0);
  kit::Picture(kit::Element("Background", canvas, {0.5f, 0.5f}, {0, 0}, {540, 960}), "Sprites/Menu/start_background");
  kit::Picture(kit::Element("Logo", canvas, {0.5f, 0.5f}, {0, 150}, {300, 300}), "Sprites/Menu/title_fruit");
  kit::Label(kit::Element("Title", canvas, {0.5f, 0.5f}, {0, -40}, {480, 110}), "Quince", 96)->fontStyle =
      render::FontStyle::Bold;

  if (StartScreenSettings::splash) {
    kit::Label(kit::Element("Tagline", canvas, {0.5f, 0.5f}, {0, -130}, {460, 50}), "Match, pop and travel on!", 30);
    // A counter that reaches 100 as the splash ends.
    auto* counter = canvas->AddComponent<timer>();
    counter->increamentTxt = kit::Label(kit::Element("Counter", canvas, {0.5f, 0}, {0, 200}, {200, 60}), "0", 40);
    counter->timetoload = 18.0f / 100.0f;
    auto* splash = canvas->AddComponent<Splashswitch>();
    auto* voice = canvas->AddComponent<sound::AudioSource>();
    voice->playOnAwake = false;
    voice->clip = sound::AudioClip::Tone("splash", 523.25f, 0.6f, 0.3f);
    splash->Vol = voice;
    return;
  }
  kit::LoadingBar bar = kit::MakeLoadingBar(canvas, "Loading", {0.5f, 0}, {0, 200}, {400, 44});
  kit::Label(kit::Element("Hint", canvas, {0.5f, 0}, {0, 140}, {460, 40}), "Loading…", 26);
  auto* loader = canvas->AddComponent<SceneLoader>();
  loader->loadingImage = bar.fill;
  loader->loadingText = bar.percent;
}

}  // namespace quince::app
