/*
 * Shows the reward sprite at an index; an index out of range changes nothing.
 */
#include "ui/RewardIcon.h"

void RewardIcon::SetIconSprite(int i) {
  if (icon && i >= 0 && i < static_cast<int>(sprites.size())) icon->sprite = sprites[static_cast<std::size_t>(i)];
}
