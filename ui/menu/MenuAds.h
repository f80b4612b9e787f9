#pragma once
// On the main menu: starts the menu music and shows the banner one second after the scene starts.
// It also carries the loading-bar widgets that the menu's scene loader fills.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/render/Graphic.h"
#include "platform/sound/AudioSource.h"

class AdsController;

class MenuAds : public engine::Behaviour {
 public:
  engine::Ref<sound::AudioSource> myaudio;
  engine::Ref<render::Image> loadingImage;
  engine::Ref<render::Text> loadingText;
  float loadingTime = 6;
  // The ads controller whose banner the menu shows, handed down by the scene's builder.
  engine::Ref<AdsController> ads;

  // Hides the controller's banner.
  void Hidebaner();

  void Start() override;

 private:
  engine::Routine ShowBannerSoon();
};
