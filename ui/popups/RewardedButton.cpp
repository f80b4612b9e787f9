/*
 * Hides a video button once the player state reports the limit for its reward type. Ensure sets
 * the type before SetEnabled makes the first check; until then typeSet keeps OnEnable from asking
 * about the default type. A button that already has the component is returned without another
 * check.
 */
#include "ui/popups/RewardedButton.h"

#include "progress/InitScript.h"

void RewardedButton::CheckLimit() {
  InitScript* player = InitScript::Instance.get();
  if (player && player->RewardedReachedLimit(type)) gameObject()->SetActive(false);
}

void RewardedButton::SetEnabled() {
  typeSet = true;
  CheckLimit();
}

void RewardedButton::OnEnable() {
  if (typeSet) CheckLimit();
}

RewardedAdsType RewardedButton::KindFor(std::string_view popupName) {
  if (popupName == "GemsShop") return RewardedAdsType::GetGems;
  if (popupName == "LiveShop") return RewardedAdsType::GetLives;
  return RewardedAdsType::GetGoOn;
}

RewardedButton* RewardedButton::Ensure(engine::GameObject* button, std::string_view popupName) {
  if (!button) return nullptr;
  if (auto* existing = button->GetComponent<RewardedButton>()) return existing;
  auto* b = button->AddComponent<RewardedButton>();
  b->type = KindFor(popupName);
  b->SetEnabled();
  return b;
}
