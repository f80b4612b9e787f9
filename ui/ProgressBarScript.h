#pragma once
// The star bar of the HUD: its fill follows the score toward the third star (never past full),
// and the marks of the first two stars sit along it where their scores are.
#include <array>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Graphic.h"

class ProgressBarScript : public engine::Behaviour {
 public:
  // The bar shown last.
  static inline engine::Ref<ProgressBarScript> Instance;

  // Its fill amount is the bar (the object's own picture when not set).
  engine::Ref<render::Image> slider;
  // The fill amount that means full; 1 once shown.
  float maxWidth = 1;
  // The marks of the first, second and third star; child 0 of each is its lit state.
  std::array<engine::Ref<engine::GameObject>, 3> stars;

  void UpdateDisplay(float x);
  void AddValue(float x);
  // Full: the bar starts again from empty, and true.
  bool IsFull();
  void ResetBar();
  void InitBar();
  void PrepareStars();
  float fill() const;

  void OnEnable() override;
  // Follows the session's bar fraction, and the star marks its thresholds when a level is loaded.
  void Update() override;

 private:
  std::array<int, 3> placedFor_{-1, -1, -1};
};
