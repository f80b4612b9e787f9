#include "services/PictureDownload.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/render/PictureDecoder.h"
#include "platform/sdk/Download.h"

engine::Routine LoadPictureRoutine(std::string url, std::function<void(render::SpritePtr)> done) {
  const engine::Task<std::string> download = sdk::DownloadAsync(url);
  // The wait holds only a pointer: GCC 12 may destroy a co_await operand's temporaries twice, which
  // would drop a captured copy of the task's shared state once too often.
  const engine::Task<std::string>* pending = &download;
  co_await engine::WaitUntil([pending] { return pending->IsCompleted(); });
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
