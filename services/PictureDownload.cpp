#include "services/PictureDownload.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/render/PictureDecoder.h"
#include "platform/sdk/Download.h"

engine::Routine LoadPictureRoutine(std::string url, std::function<void(render::SpritePtr)> done) {
  engine::Task<std::string> download = sdk::DownloadAsync(url);
  co_await engine::WaitUntil([download] { return download.IsCompleted(); });
  if (!download.IsCompletedSuccessfully()) {
    engine::Debug::LogError(download.Error());
    co_return;
  }
  std::string why;
  render::SpritePtr picture = render::DecodePicture(download.Result(), url, &why);
  if (!picture) {
    engine::Debug::LogError("The picture \"" + url + "\" cannot be shown: " + why + ".");
    co_return;
  }
  done(std::move(picture));
}

render::SpritePtr SquarePicture(const render::SpritePtr& picture, float side, float pixelsPerUnit) {
  if (!picture) return nullptr;
  const float w = std::min(side, picture->textureSize.x), h = std::min(side, picture->textureSize.y);
  return render::Sprites::Region(picture->name, picture, {0, 0, w, h}, {0, 0}, pixelsPerUnit);
}
