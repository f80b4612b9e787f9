/*
 * Replaces the engine's way of opening assets with one that wraps each SDL stream in a byte
 * source, which owns the stream and closes it when destroyed.
 */
#include "platform/sdl/RwAssets.h"

#include <SDL.h>

#include <memory>

#include "platform/engine/Assets.h"

namespace sdl {
namespace {

class RwSource final : public engine::ByteSource {
 public:
  explicit RwSource(SDL_RWops* rw) : rw_(rw) {}
  ~RwSource() override { SDL_RWclose(rw_); }
  std::int64_t Size() override { return SDL_RWsize(rw_); }
  bool ReadAt(std::int64_t offset, void* out, std::size_t size) override {
    // Each read seeks first, so reads do not depend on one another's order.
    if (SDL_RWseek(rw_, offset, RW_SEEK_SET) != offset) return false;
    auto* at = static_cast<char*>(out);
    while (size > 0) {  // an asset stream may hand out less than asked for at a time
      const std::size_t got = SDL_RWread(rw_, at, 1, size);
      // Zero means the end or an error; `out` may then be partly filled.
      if (got == 0) return false;
      at += got;
      size -= got;
    }
    return true;
  }

 private:
  SDL_RWops* rw_;
};

}  // namespace

void ReadAssetsThroughRwOps() {
  engine::Assets::SetOpener([](const std::string& name) -> std::unique_ptr<engine::ByteSource> {
    SDL_RWops* rw = SDL_RWFromFile(name.c_str(), "rb");
    if (!rw) return nullptr;
    return std::make_unique<RwSource>(rw);
  });
}

}  // namespace sdl
