#pragma once
// The lives shop's price label: "Image/BuyLife/Price" shows the gems a full refill costs; the buy
// button "Image/BuyLife" is hidden while in-app sales are off.
#include "platform/engine/Component.h"

class LifeShop : public engine::Behaviour {
 public:
  int CostIfRefill = 12;
  void OnEnable() override;
};
