#include "platform/sdl/SpanBlit.h"

#include <algorithm>
#include <cstring>

namespace sdl {

std::shared_ptr<SpanImage> SpanImage::From(SDL_Surface* surface) {
  if (!surface || surface->w > 65535) return nullptr;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!argb) return nullptr;
  auto img = std::make_shared<SpanImage>();
  img->w_ = argb->w;
  img->h_ = argb->h;
  img->pixels_.resize(std::size_t(argb->w) * argb->h);
  img->rowStart_.reserve(std::size_t(argb->h) + 1);
  for (int y = 0; y < argb->h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
    std::memcpy(&img->pixels_[std::size_t(y) * argb->w], row, std::size_t(argb->w) * 4);
    img->rowStart_.push_back(static_cast<std::uint32_t>(img->runs_.size()));
    int x = 0;
    while (x < argb->w) {
      const std::uint32_t a = row[x] >> 24;
      if (a == 0) {
        ++x;
        continue;
      }
      const bool opaque = a == 255;
      const int start = x;
      while (x < argb->w) {
        const std::uint32_t b = row[x] >> 24;
        if (b == 0 || (b == 255) != opaque) break;
        ++x;
      }
      img->runs_.push_back({static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(x), opaque});
    }
  }
  img->rowStart_.push_back(static_cast<std::uint32_t>(img->runs_.size()));
  SDL_FreeSurface(argb);
  return img;
}

SDL_Surface* SpanImage::View() const {
  return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels_.data()), w_, h_, 32, w_ * 4,
                                            SDL_PIXELFORMAT_ARGB8888);
}

void SpanImage::Draw(SDL_Surface* target, const SDL_Rect& src0, int x, int y, std::uint8_t alphaMod) const {
  if (alphaMod == 0) return;
  SDL_Rect src = src0;
  // Clip the source to the image, then the placement to the target.
  if (src.x < 0) x -= src.x, src.w += src.x, src.x = 0;
  if (src.y < 0) y -= src.y, src.h += src.y, src.y = 0;
  src.w = std::min(src.w, w_ - src.x);
  src.h = std::min(src.h, h_ - src.y);
  if (x < 0) src.x -= x, src.w += x, x = 0;
  if (y < 0) src.y -= y, src.h += y, y = 0;
  src.w = std::min(src.w, target->w - x);
  src.h = std::min(src.h, target->h - y);
  if (src.w <= 0 || src.h <= 0) return;
  const int x0 = src.x, x1 = src.x + src.w;
  const std::uint32_t mod = alphaMod;
  for (int row = 0; row < src.h; ++row) {
    const int sy = src.y + row;
    auto* dst = reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(target->pixels) + (y + row) * target->pitch) + x - x0;
    const std::uint32_t* px = &pixels_[std::size_t(sy) * w_];
    for (std::uint32_t r = rowStart_[sy]; r < rowStart_[sy + 1]; ++r) {
      const Run run = runs_[r];
      const int b = std::max<int>(run.begin, x0), e = std::min<int>(run.end, x1);
      if (b >= e) continue;
      if (run.opaque && mod == 255) {
        std::memcpy(dst + b, px + b, std::size_t(e - b) * 4);
        continue;
      }
      for (int i = b; i < e; ++i) {
        const std::uint32_t s = px[i];
        const std::uint32_t a = mod == 255 ? s >> 24 : ((s >> 24) * mod + 127) / 255;
        const std::uint32_t d = dst[i], na = 255 - a;
        // Red with blue, and green with alpha, two channels a multiply; x / 255 as (x + 128 + (x + 128) / 256) / 256.
        std::uint32_t rb = (s & 0xFF00FFu) * a + (d & 0xFF00FFu) * na + 0x800080u;
        rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
        std::uint32_t ga = ((s >> 8) & 0xFFu) * a + ((d >> 8) & 0xFFu) * na + 0x80u;
        ga = (ga + (ga >> 8)) >> 8;
        std::uint32_t da = (d >> 24) * na + 0x80u;
        da = a + ((da + (da >> 8)) >> 8);
        dst[i] = (da << 24) | rb | (ga << 8);
      }
    }
  }
}

}  // namespace sdl
