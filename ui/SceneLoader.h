#pragma once
// The start screen's loading bar: the menu loads behind it, shown once the bar has run for
// loadingTime; on the way it shows the banner and asks for the app-open ad.
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/render/Graphic.h"

class SceneLoader : public engine::Behaviour {
 public:
  engine::Ref<render::Image> loadingImage;
  engine::Ref<render::Text> loadingText;
  float loadingTime = 6.0f;

  void Start() override;
  void OnDisable() override;

  engine::Routine Next();
  engine::Routine LoadSceneAsync();
};
