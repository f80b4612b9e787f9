/*
 * Turns pages by moving an index that SetImage then brings back into range.
 */
#include "ui/Tutorial.h"

#include <algorithm>

void Tutorial::Next() {
  ++i;
  SetImage();
}

void Tutorial::Back() {
  --i;
  SetImage();
}

void Tutorial::SetImage() {
  // With five pages, Next on the last gives 5, held at 4. The inner max keeps the upper bound at 0
  // when there are no sprites.
  i = std::clamp(i, 0, std::max(static_cast<int>(sprites.size()) - 1, 0));
  if (caption && i < static_cast<int>(captions.size())) caption->text = captions[static_cast<std::size_t>(i)];
  if (!image || sprites.empty()) return;
  image->sprite = sprites[static_cast<std::size_t>(i)];
  image->SetNativeSize();
}
