/*
 * Shows the player's picture in an image, either downloaded from the record's address on enable or
 * taken from the shared profilePic by ShowPicture. Both paths set shown_, so a Start that runs
 * later does not hide the image.
 */
#include "services/PlayerAvatar.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/render/SpriteRenderer.h"
#include "services/RecordStore.h"
#include "services/PictureDownload.h"

void PlayerAvatar::Start() {
  if (image && !shown_) image->SetEnabled(false);
}

void PlayerAvatar::OnEnable() {
  if (!store) return;
  const std::string url = store->data.UImageURL;
  if (url.empty()) return;
  engine::Debug::Log("Player picture: " + url);
  StartCoroutine(LoadImage(url));
}

engine::Routine PlayerAvatar::LoadImage(std::string url) {
  // The callback gets a non-null picture, because LoadPictureRoutine calls it only after a
  // successful decode.
  return LoadPictureRoutine(std::move(url), [this](render::SpritePtr picture) {
    if (image) {
      image->sprite = render::Sprites::Region(picture->name, picture,
                                              {0, 0, picture->textureSize.x, picture->textureSize.y}, {0, 0});
      image->SetEnabled(true);
      shown_ = true;
    }
    if (auto* renderer = GetComponent<render::SpriteRenderer>()) renderer->SetEnabled(false);
  });
}

void PlayerAvatar::ShowPicture() {
  if (!image) return;
  image->sprite = profilePic;
  image->SetEnabled(true);
  shown_ = true;
}
