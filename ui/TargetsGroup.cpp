#include "ui/TargetsGroup.h"

#include "platform/engine/PlayerPrefs.h"
#include "platform/render/RectTransform.h"
#include "session/LevelManager.h"
#include "ui/TargetIcon.h"

void TargetsGroup::OnEnable() {
  levelNum = engine::PlayerPrefs::GetInt("OpenLevel", 1);
  using Quince::Scripts::Targets::TargetLevel;
  LevelManager* lm = LevelManager::THIS.get();
  LevelError error;
  // A level given as text (a scenario, a test) brings its own goal list.
  auto asset = lm && lm->inlineLevel ? TargetLevel::FromJson(lm->inlineLevel->goalsJson, lm->inlineLevel->goalsName, error)
                                     : TargetLevel::Load(levelNum, error);
  if (!asset || !prefab) return;
  const std::size_t n = asset->targets.size();
  for (std::size_t i = 0; i < n; ++i) {
    engine::GameObject* go = engine::Instantiate(prefab, &transform());
    auto* icon = go ? go->GetComponent<TargetIcon>() : nullptr;
    if (!icon) continue;
    if (auto* rect = go->GetComponent<render::RectTransform>())
      rect->SetAnchoredPosition({(static_cast<float>(i) - static_cast<float>(n - 1) / 2) * spacing, 0});
    icon->SetTarget(asset->targets[i]);
    asset->targets[i].guiObj = icon;
    // The session plays on its own copies of the same records: they fly to the same icon.
    if (lm && lm->targetObject.size() == n) lm->targetObject[i].guiObj = icon;
    TargetIcons.emplace_back(icon);
  }
}

void TargetsGroup::OnDisable() {
  for (const auto& icon : TargetIcons)
    if (icon) engine::Destroy(icon->gameObject());
  TargetIcons.clear();
}
