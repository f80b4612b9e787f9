/*
 * Picks a level's badge picture from its files. Enabling the object takes the level number from
 * the parent's name, loads the goal and limit kinds through a cache shared by all badges, and
 * starts a coroutine that sets the sprite a moment later.
 */
#include "map/MapTargetIcon.h"

#include <map>
#include <optional>
#include <string>

#include "levels/LevelFile.h"
#include "levels/TargetObject.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/render/SpriteRenderer.h"

namespace {

struct Kinds {
  std::optional<Target> tar;
  std::optional<LIMIT> limitType;
};

// Shipped files do not change while the game runs: each level is read once.
const Kinds& ReadKinds(int n) {
  // A level without a text is cached too, with both kinds empty, so its files are not looked for
  // again.
  static std::map<int, Kinds> cache;
  if (auto it = cache.find(n); it != cache.end()) return it->second;
  Kinds k;
  if (auto text = engine::Resources::LoadText(LevelTextResource(n))) {
    LevelSummary s = ReadLevelSummary(*text);
    k.tar = s.tar;
    k.limitType = s.limitType;
    if (auto goals = engine::Resources::LoadText("Targets/Level" + std::to_string(n))) {
      LevelError error;
      if (auto level = Quince::Scripts::Targets::TargetLevel::FromJson(*goals, "Targets/Level" + std::to_string(n), error);
          level && !level->targets.empty()) {
        const auto& t = level->targets;
        k.tar = t.front().type;
        // Goals SCORE then COLLECT give COLLECT; when several goals are all SCORE, the first one's
        // type stays.
        if (t.size() > 1)
          for (const auto& goal : t)
            if (goal.type != Target::SCORE) {
              k.tar = goal.type;
              break;
            }
      }
    }
  }
  return cache.emplace(n, k).first->second;
}

int NumberFromName(const std::string& name) {
  std::string digits = name;
  if (auto at = digits.find("Level"); at != std::string::npos) digits.erase(at, 5);
  try {
    return std::stoi(digits);
  } catch (...) {
    // stoi throws when no number leads the name or it overflows int; such a node counts as level
    // 0.
    return 0;
  }
}

}  // namespace

void MapTargetIcon::LoadLevel(int n) {
  const Kinds& k = ReadKinds(n);
  // The fields below keep their former values when no kind was found, so this flag stops
  // ShowAfterLoad from drawing them.
  known_ = k.tar || k.limitType;
  if (k.tar) tar = *k.tar;
  if (k.limitType) limitType = *k.limitType;
}

void MapTargetIcon::OnEnable() {
  engine::Transform* parent = transform().parent();
  if (!parent) return;
  LoadLevel(NumberFromName(parent->gameObject()->name()));
  StartCoroutine(ShowAfterLoad());
}

engine::Routine MapTargetIcon::ShowAfterLoad() {
  co_await engine::WaitForSeconds(0.1f);
  if (!known_) co_return;
  const int i = SpriteIndex();
  if (auto* r = GetComponent<render::SpriteRenderer>(); r && i < static_cast<int>(targetSprite.size()))
    r->sprite = targetSprite[static_cast<std::size_t>(i)];
}
