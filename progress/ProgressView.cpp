/*
 * Binds the views, then the refill clocks, under one root to the same progress; a null root does
 * nothing.
 */
#include "progress/ProgressView.h"

#include "platform/engine/GameObject.h"
#include "progress/LifeRefillClock.h"

void BindProgressViews(engine::GameObject* root, PlayerProgress& progress) {
  if (!root) return;
  for (auto* view : root->GetComponentsInChildren<ProgressView>(true)) view->Bind(progress);
  for (auto* clock : root->GetComponentsInChildren<LifeRefillClock>(true)) clock->Bind(progress);
}
