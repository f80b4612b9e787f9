#pragma once
// The other start screen: a splash with its sound for 18.1 s, then the menu.
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/sound/AudioSource.h"

class Splashswitch : public engine::Behaviour {
 public:
  engine::Ref<sound::AudioSource> Vol;

  void Start() override;
  void OnDisable() override;
  engine::Routine Next();
};
