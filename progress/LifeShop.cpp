#include "progress/LifeShop.h"

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/render/Graphic.h"
#include "session/LevelManager.h"

void LifeShop::OnEnable() {
  if (engine::Transform* price = transform().Find("Image/BuyLife/Price"))
    if (auto* label = price->gameObject()->GetComponent<render::Text>()) label->text = std::to_string(CostIfRefill);
  LevelManager* lm = LevelManager::THIS.get();
  if (lm && !lm->enableInApps)
    if (engine::Transform* buy = transform().Find("Image/BuyLife")) buy->gameObject()->SetActive(false);
}
