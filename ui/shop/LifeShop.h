#pragma once
// The lives shop: "Image/BuyLife/Price" shows the gems a full refill costs. While lives are below
// the cap the refill is on sale ("Image/BuyLife") and the time to the next life shows ("Image/Timer"
// with its caption "Image/NextLife"); with full lives both go and "Image/Message" says so. The
// refill is paid in gems, so it stays on sale when real-money purchases are off.
#include "progress/ProgressView.h"

namespace engine {
class GameObject;
}

class LifeShop : public ProgressView {
 public:
  int CostIfRefill = 12;
  void OnEnable() override;

  // Wires a lives shop popup: this behaviour on it, and the refill timer on its "Image/Timer"
  // element (AttachTimer). Returns the behaviour.
  static LifeShop* AttachTo(engine::GameObject* popup);
  // Only the refill timer on "Image/Timer" (a label is made there when it has none).
  static void AttachTimer(engine::GameObject* popup);

  static constexpr const char* kRefillMessage = "Refill all your lives";
  static constexpr const char* kFullMessage = "Your lives are full";

 protected:
  // Lives may come back while the shop is open.
  void Draw() override;
};
