/*
 * Sweeps a hand along the hint finder's suggested swap with a coroutine that restarts itself,
 * reading the hint afresh for each sweep.
 */
#include "ui/HandTutorial.h"

#include <algorithm>
#include <cmath>

#include "board/Item.h"
#include "match/AI.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "session/LevelManager.h"
#include "ui/TutorialManager.h"

void HandTutorial::OnEnable() { PrepareAnimateHand(); }

void HandTutorial::PrepareAnimateHand() {
  StartCoroutine(AnimateHand(tutorialManager ? tutorialManager->GetItemsPositions() : std::vector<engine::Vec3>{}));
}

engine::Routine HandTutorial::AnimateHand(std::vector<engine::Vec3>) {
  const float speed = 1.0f;
  AI* ai = LevelManager::THIS ? LevelManager::THIS->cascade->hintFinder.get() : nullptr;
  // With no hint the chain ends here, and nothing in this class retries until the hand is enabled
  // again.
  if (!ai || !ai->tipItem) co_return;
  const engine::Vec3 tip = ai->tipItem->transform().position();
  transform().SetPosition(tip);
  const engine::Vec2 start = tip.xy() + engine::Vec2{0.5f, -1.0f};
  const engine::Vec2 end = start + ai->vDirection;
  const engine::Vec2 span = end - start;
  const float distance = std::sqrt(span.x * span.x + span.y * span.y);
  float progress = 0;
  const double startTime = engine::Time::time();
  while (progress < 1.0f) {
    // Dividing by the length keeps the speed constant: a span of 2 units is at 0.5 after one
    // second. A zero span finishes at once instead of dividing by zero.
    progress = distance > 0 ? static_cast<float>(engine::Time::time() - startTime) * speed / distance : 1.0f;
    const engine::Vec2 at = start + span * std::clamp(progress, 0.0f, 1.0f);
    transform().SetPosition({at.x, at.y, 0});
    co_await engine::WaitForFixedUpdate();
  }
  co_await engine::WaitForFixedUpdate();
  PrepareAnimateHand();
}
