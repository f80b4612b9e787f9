#include "session/LevelManager.h"

#include "platform/engine/Time.h"
#include "platform/render/SpriteRenderer.h"

void LevelManager::Awake() {
  // Set before any cell or piece is built, so their first frames can reach the session.
  THIS = this;
  Instance = this;
}

void LevelManager::OnDestroy() {
  if (THIS == this) THIS.Reset();
  if (Instance == this) Instance.Reset();
}

int LevelManager::GetIngredientsCount(const std::string& spritename) const {
  int n = 0;
  for (const render::SpriteRenderer* r : render::SpriteRenderer::all())
    if (r->sprite && r->sprite->name == spritename && r->gameObject() && r->gameObject()->activeInHierarchy() &&
        !r->gameObject()->destroyPending())
      ++n;
  return n;
}
