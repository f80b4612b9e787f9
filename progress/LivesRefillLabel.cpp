/*
 * Draws the refill state as text, choosing between the countdown and the full mark by comparing
 * the lives with the cap.
 */
#include "progress/LivesRefillLabel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/engine/GameObject.h"

void LivesRefillLabel::Awake() {
  if (!text) text = GetComponent<render::Text>();
}

std::string LivesRefillLabel::TimerText(float seconds, bool withHours) {
  // A timer below zero prints as zero.
  const float t = std::max(seconds, 0.0f);
  char buf[32];
  if (withHours) {
    // Each part is taken from what the larger ones leave: 3725.9 gives 1 hour, 2 minutes and 5
    // seconds, "01:02:05".
    const int h = static_cast<int>(std::floor(t / 3600));
    const int m = static_cast<int>(std::floor((t - 3600.0f * h) / 60));
    const int s = static_cast<int>(std::floor(t - 3600.0f * h - 60.0f * m));
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, m, s);
  } else {
    // Minutes are not wrapped at 60 here: 3725 gives "62:05".
    const int m = static_cast<int>(std::floor(t / 60));
    const int s = static_cast<int>(std::floor(t - 60.0f * m));
    std::snprintf(buf, sizeof buf, "%02d:%02d", m, s);
  }
  return buf;
}

void LivesRefillLabel::Draw() {
  const PlayerProgress& p = progress();
  if (!text || !gameObject()->activeSelf()) return;
  if (p.lives() < p.settings.capOfLife) {
    text->SetEnabled(true);
    text->text = TimerText(p.restLifeTimer(), p.settings.refillHours > 0);
  } else {
    text->text = "   Full";
  }
}
