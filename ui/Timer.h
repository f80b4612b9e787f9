#pragma once
// A counter that climbs from 0 to 100, one step every timetoload seconds (a loading screen's
// percentage).
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/render/Graphic.h"

class timer : public engine::Behaviour {
 public:
  int increament = 0;
  engine::Ref<render::Text> increamentTxt;
  float timetoload = 0.05f;

  void Start() override;
  void AdText();

 private:
  engine::Routine Repeat();
};
