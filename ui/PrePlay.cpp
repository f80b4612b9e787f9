/*
 * Chooses which goal groups the pre-play popup shows, from the targets in LevelManager. Each
 * enable first resets groups, pictures and positions, because an earlier level may have hidden or
 * centred a picture.
 */
#include "ui/PrePlay.h"

#include "platform/render/Graphic.h"
#include "session/LevelManager.h"

namespace {

engine::GameObject* Part(const engine::Ref<engine::GameObject>& group, const char* name) {
  engine::Transform* t = group ? group->transform().Find(name) : nullptr;
  return t ? t->gameObject() : nullptr;
}

void SetX(engine::GameObject* go, float x) {
  if (!go) return;
  const engine::Vec3 p = go->transform().localPosition();
  go->transform().SetLocalPosition({x, p.y, p.z});
}

void Show(const engine::Ref<engine::GameObject>& go, bool shown) {
  if (go) go->SetActive(shown);
}

// Two goals of one kind become one: the first takes both counts.
template <class Kind>
void Merge(std::array<int, 2>& counts, std::array<Kind, 2>& kinds) {
  // Counts {3, 2} of the same kind become {5, 0}, and the second kind becomes None. A second call
  // changes nothing, as the second count is then 0.
  if (counts[0] >= 1 && counts[1] >= 1 && kinds[0] == kinds[1]) {
    counts[0] += counts[1];
    counts[1] = 0;
    kinds[1] = Kind::None;
  }
}

}  // namespace

void PrePlay::OnEnable() { InitTargets(); }

void PrePlay::InitTargets() {
  LevelManager* lm = LevelManager::THIS.get();
  Show(blocksObject, false);
  Show(ingrObject, false);
  Show(scoreTargetObject, false);
  engine::GameObject* ingr1 = Part(ingrObject, "Ingr1");
  engine::GameObject* ingr2 = Part(ingrObject, "Ingr2");
  for (engine::GameObject* go : {ingr1, ingr2})
    if (go) go->SetActive(true);
  SetX(ingr1, -74.37f);
  SetX(ingr2, 50.1f);
  // Without a level manager all three groups stay hidden.
  if (!lm) return;
  auto picture = [&](engine::GameObject* go, std::size_t index) {
    if (auto* image = go ? go->GetComponent<render::Image>() : nullptr)
      if (index < ingrediendSprites.size()) image->sprite = ingrediendSprites[index];
  };
  // This is a reference, so merging changes the level manager's own targets, not a copy.
  auto& c = lm->ingrCountTarget;
  if (c[0] > 0 || c[1] > 0) {
    Show(blocksObject, false);
    Show(ingrObject, true);
    if (lm->target == Target::INGREDIENT) {
      Merge(c, lm->ingrTarget);
      picture(ingr1, static_cast<std::size_t>(lm->ingrTarget[0]));
      picture(ingr2, static_cast<std::size_t>(lm->ingrTarget[1]));
    } else if (lm->target == Target::COLLECT) {
      Merge(c, lm->collectItems);
      // Collect pictures follow the two ingredients in the list: value 1 takes index 3.
      picture(ingr1, static_cast<std::size_t>(lm->collectItems[0]) + 2);
      picture(ingr2, static_cast<std::size_t>(lm->collectItems[1]) + 2);
    }
    // A single remaining goal is centred and the other picture hidden.
    if (c[0] >= 1 && c[1] == 0) {
      if (ingr2) ingr2->SetActive(false);
      SetX(ingr1, 0);
    } else if (c[0] == 0 && c[1] >= 1) {
      if (ingr1) ingr1->SetActive(false);
      SetX(ingr2, 0);
    }
  }
  // Jelly may appear beside collect goals; the score appears only when neither exists.
  if (lm->TargetBlocks() >= 1) {
    Show(blocksObject, true);
  } else if (c[0] == 0 && c[1] == 0) {
    Show(ingrObject, false);
    Show(blocksObject, false);
    Show(scoreTargetObject, true);
  }
}
