/*
 * Lays out the start screen: camera, canvas, background, logo and title, which both forms of the
 * screen share. StartScreenSettings::splash then decides the rest. The splash gets a tagline, a
 * running counter and a sound, while the other form gets a loading bar driven by SceneLoader. The
 * setting is read once, during the build, so it must be set before the scene loads.
 */
#include "app/StartScene.h"

#include "platform/engine/GameObject.h"
#include "platform/sound/AudioSource.h"
#include "services/AdObjects.h"
#include "ui/SceneLoader.h"
#include "ui/Splashswitch.h"
#include "ui/Timer.h"
#include "ui/WidgetKit.h"

namespace quince::app {

using engine::Color;
using engine::GameObject;

void BuildStartScene(AdObjects& ads) {
  ads.Ensure();
  ui_kit::MainCamera(Color::FromRGBA8(255, 196, 92));
  // The ads controller starts here, so the loading screen's banner and app-open ad can load.
  ads.Ensure();
  GameObject* canvas = ui_kit::ScreenCanvas("Canvas", 0);
  ui_kit::Art(ui_kit::Element(canvas, "Background", {0.5f, 0.5f}, {0, 0}, {540, 960}), "Sprites/Menu/start_background");
  ui_kit::Art(ui_kit::Element(canvas, "Logo", {0.5f, 0.5f}, {0, 150}, {300, 300}), "Sprites/Menu/title_fruit");
  ui_kit::Label(ui_kit::Element(canvas, "Title", {0.5f, 0.5f}, {0, -40}, {480, 110}), "Quince", 96, ui_kit::MenuText())
      ->fontStyle = render::FontStyle::Bold;

  if (StartScreenSettings::splash) {
    ui_kit::Label(ui_kit::Element(canvas, "Tagline", {0.5f, 0.5f}, {0, -130}, {460, 50}), "Match, pop and travel on!",
                  30, ui_kit::MenuText());
    // A counter that reaches 100 as the splash ends.
    auto* counter = canvas->AddComponent<timer>();
    counter->increamentTxt =
        ui_kit::Label(ui_kit::Element(canvas, "Counter", {0.5f, 0}, {0, 200}, {200, 60}), "0", 40, ui_kit::MenuText());
    // 100 steps of 0.18 add up to 18, so this has to change along with the splash's length.
    counter->timetoload = 18.0f / 100.0f;
    auto* splash = canvas->AddComponent<Splashswitch>();
    auto* voice = canvas->AddComponent<sound::AudioSource>();
    // The sound does not start by itself; the source is handed to Splashswitch below.
    voice->playOnAwake = false;
    voice->clip = sound::AudioClip::Tone("splash", 523.25f, 0.6f, 0.3f);
    splash->Vol = voice;
    // Leaves before the loading bar, so a splash screen has no SceneLoader.
    return;
  }
  ui_kit::LoadingBar bar = ui_kit::MakeLoadingBar(canvas, "Loading", {0.5f, 0}, {0, 200}, {400, 44});
  ui_kit::Label(ui_kit::Element(canvas, "Hint", {0.5f, 0}, {0, 140}, {460, 40}), "Loading…", 26, ui_kit::MenuText());
  auto* loader = canvas->AddComponent<SceneLoader>();
  loader->loadingImage = bar.fill;
  loader->loadingText = bar.percent;
}

}  // namespace quince::app
