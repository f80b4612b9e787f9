#include "services/PictureDownload.h"

#include <algorithm>

#include "platform/engine/Excerpt.h"
#include "platform/engine/Log.h"
#include "platform/render/PictureDecoder.h"
#include "platform/engine/Task.h"
#include "platform/sdk/Download.h"

engine::Routine LoadPictureRoutine(std::string url, std::function<void(render::SpritePtr)> done) {
  if (!sdk::IsPictureAddress(url)) {
    engine::Debug::LogError("The picture \"" + engine::Excerpt(url) + "\" is not shown: pictures come from the network or the game's own picture folders.");
    co_return;
  }
  const engine::Task<std::string> download = sdk::DownloadAsync(url);
  // The wait holds only a pointer: GCC 12 may destroy a co_await operand's temporaries twice, which
  // would drop a captured copy of the task's shared state once too often.
  const engine::Task<std::string>* pending = &download;
  co_await engine::WaitUntil([pending] { return pending->IsCompleted(); });
  if (!download.IsCompletedSuccessfully()) {
    engine::Debug::LogError(download.Error());
    co_return;
  }
  // Decoded on the background worker: a large picture takes a while, and one at a time keeps
  // the memory of several decodes from adding up.
  struct Decoded {
    render::SpritePtr picture;
    std::string why;
  };
  const engine::Task<Decoded> decoding = engine::RunInBackground([bytes = download.Result(), url] {
    Decoded d;
    d.picture = render::DecodePicture(bytes, url, &d.why);
    return d;
  });
  const engine::Task<Decoded>* decoded = &decoding;
  co_await engine::WaitUntil([decoded] { return decoded->IsCompleted(); });
  render::SpritePtr picture = decoding.Result().picture;
  if (!picture) {
    engine::Debug::LogError("The picture \"" + url + "\" cannot be shown: " + decoding.Result().why + ".");
    co_return;
  }
  done(std::move(picture));
}

render::SpritePtr SquarePicture(const render::SpritePtr& picture, float side, float pixelsPerUnit) {
  if (!picture) return nullptr;
  const float w = std::min(side, picture->textureSize.x), h = std::min(side, picture->textureSize.y);
  return render::Sprites::Region(picture->name, picture, {0, 0, w, h}, {0, 0}, pixelsPerUnit);
}
