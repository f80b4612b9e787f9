#pragma once
// The lives shop's price label: "Image/BuyLife/Price" shows the gems a full refill costs; the buy
// button "Image/BuyLife" is hidden while in-app sales are off.
#include "platform/engine/Component.h"

namespace engine {
class GameObject;
}

class LifeShop : public engine::Behaviour {
 public:
  int CostIfRefill = 12;
  void OnEnable() override;

  // Wires a lives shop popup: this behaviour on it, and the refill timer on its "Image/Timer"
  // element (AttachTimer). Returns the behaviour.
  static LifeShop* AttachTo(engine::GameObject* popup);
  // Only the refill timer on "Image/Timer" (a label is made there when it has none).
  static void AttachTimer(engine::GameObject* popup);
};
