/*
 * Fetches a level's text and copies its goal and limit kinds onto the badge.
 */
#include "levels/MapTargetIcon.h"

#include "levels/LevelFile.h"
#include "platform/engine/Resources.h"

void MapTargetIcon::LoadLevel(int n) {
  auto text = engine::Resources::LoadText(LevelTextResource(n));
  if (!text) return;
  LevelSummary s = ReadLevelSummary(*text);
  // A kind the summary could not read keeps its present value.
  if (s.tar) tar = *s.tar;
  if (s.limitType) limitType = *s.limitType;
}
