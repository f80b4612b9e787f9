/*
 * Copies the session's bar fraction into an image's fill every frame and places the first two star
 * marks in proportion to the third star's score. placedFor_ keeps the star scores the marks were
 * last placed for, so they move again only when those scores change.
 */
#include "ui/ProgressBarScript.h"

#include "platform/render/RectTransform.h"
#include "session/LevelManager.h"

void ProgressBarScript::OnEnable() {
  Instance = this;
  if (!slider) slider = GetComponent<render::Image>();
  maxWidth = 1;
  UpdateDisplay(0);
  PrepareStars();
}

float ProgressBarScript::fill() const { return slider ? slider->fillAmount : 0; }

void ProgressBarScript::UpdateDisplay(float x) {
  if (!slider) return;
  // Only the top is limited here: with maxWidth 1, an x of 1.3 gives 1.
  slider->fillAmount = maxWidth * x >= maxWidth ? maxWidth : maxWidth * x;
}

// x is a fraction of the full bar: with maxWidth 1, a fill of 0.4 and an x of 0.25 give 0.65.
void ProgressBarScript::AddValue(float x) { UpdateDisplay(fill() * 100 / maxWidth / 100 + x); }

bool ProgressBarScript::IsFull() {
  if (fill() >= maxWidth) {
    ResetBar();
    return true;
  }
  return false;
}

void ProgressBarScript::ResetBar() { UpdateDisplay(0); }

void ProgressBarScript::InitBar() {
  UpdateDisplay(0);
  PrepareStars();
}

void ProgressBarScript::PrepareStars() {
  LevelManager* lm = LevelManager::THIS.get();
  if (!lm) return;
  // Noted only once there is a level manager; until then the initial -1 values make the first
  // Update that finds one place the marks.
  placedFor_ = {lm->star1, lm->star2, lm->star3};
  auto* rect = GetComponent<render::RectTransform>();
  const float w = rect ? rect->rect().width : 0;
  const int thresholds[2] = {lm->star1, lm->star2};
  for (int k = 0; k < 2; ++k) {
    if (!stars[static_cast<std::size_t>(k)] || lm->star3 == 0) continue;
    // Whole percent, rounded down: 1000 of 3000 gives 33, which on a bar 300 wide puts the mark at
    // 99 - 150 = -51 from the middle. The star3 test above prevents a division by zero.
    const int percent = thresholds[k] * 100 / lm->star3;
    engine::Transform& t = stars[static_cast<std::size_t>(k)]->transform();
    const engine::Vec3 p = t.localPosition();
    t.SetLocalPosition({w * static_cast<float>(percent) / 100 - w / 2, p.y, 0});
  }
  for (const auto& mark : stars)
    if (mark)
      if (engine::Transform* lit = mark->transform().GetChild(0)) lit->gameObject()->SetActive(false);
}

void ProgressBarScript::Update() {
  LevelManager* lm = LevelManager::THIS.get();
  if (!lm) return;
  if (placedFor_ != std::array<int, 3>{lm->star1, lm->star2, lm->star3}) {
    UpdateDisplay(0);
    PrepareStars();
  }
  UpdateDisplay(lm->barFraction);
}
