#include "platform/sdl/RasterCache.h"

#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/engine/Files.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Task.h"

namespace sdl::raster_cache {
namespace {

namespace fs = std::filesystem;

constexpr int kSmallestKept = 128 * 128;           // pixels; smaller ones rasterise in well under a millisecond
constexpr std::uintmax_t kMostBytes = 48u << 20;   // the folder's size before the oldest go
constexpr char kMagic[4] = {'Q', 'R', 'S', '1'};  // then width, height, pixel format, pixels

struct Header {
  char magic[4];
  std::uint32_t w, h, format;
};

fs::path Folder() { return engine::Paths::DataDir() / "cache" / "pictures"; }

// FNV-1a over the text, the size and the rasteriser's version.
fs::path FileFor(std::string_view source, int w, int h) {
  std::uint64_t hash = 14695981039346656037ull;
  auto mix = [&](const void* data, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) hash = (hash ^ static_cast<const unsigned char*>(data)[i]) * 1099511628211ull;
  };
  mix(source.data(), source.size());
  const int version[] = {SDL_IMAGE_MAJOR_VERSION, SDL_IMAGE_MINOR_VERSION, SDL_IMAGE_PATCHLEVEL, w, h};
  mix(version, sizeof version);
  char name[64];
  std::snprintf(name, sizeof name, "%016llx-%dx%d.raster", static_cast<unsigned long long>(hash), w, h);
  return Folder() / name;
}

// Removes the least recently made rasters while the folder holds more than kMostBytes.
void Prune(const fs::path& folder) {
  std::error_code ec;
  std::vector<std::pair<fs::file_time_type, fs::path>> files;
  std::uintmax_t total = 0;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    const std::uintmax_t size = e.file_size(ec);
    if (ec) continue;
    total += size;
    files.emplace_back(e.last_write_time(ec), e.path());
  }
  if (total <= kMostBytes) return;
  std::sort(files.begin(), files.end());
  for (const auto& [when, file] : files) {
    if (total <= kMostBytes) break;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (fs::remove(file, ec)) total -= size;
  }
}

}  // namespace

SDL_Surface* Find(std::string_view source, int w, int h) {
  if (w * h < kSmallestKept) return nullptr;
  std::ifstream in(FileFor(source, w, h), std::ios::binary);
  Header head{};
  if (!in.read(reinterpret_cast<char*>(&head), sizeof head) || std::memcmp(head.magic, kMagic, 4) != 0 ||
      head.w != static_cast<std::uint32_t>(w) || head.h != static_cast<std::uint32_t>(h))
    return nullptr;
  // The format comes from the file: anything but four bytes a pixel would overrun the rows.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, head.format);
  if (!s) return nullptr;
  if (s->format->BytesPerPixel != 4 || s->pitch < w * 4) {
    SDL_FreeSurface(s);
    return nullptr;
  }
  bool ok = true;
  if (s->pitch == w * 4)
    ok = static_cast<bool>(in.read(static_cast<char*>(s->pixels), std::streamsize(h) * s->pitch));
  else
    for (int y = 0; y < h && ok; ++y)
      ok = static_cast<bool>(in.read(static_cast<char*>(s->pixels) + std::size_t(y) * s->pitch, std::streamsize(w) * 4));
  if (ok && in.peek() == std::ifstream::traits_type::eof()) return s;
  SDL_FreeSurface(s);  // torn: made again, and written again
  return nullptr;
}

namespace {
bool Worth(const SDL_Surface* raster) {
  return raster && raster->w * raster->h >= kSmallestKept && raster->format->BytesPerPixel == 4;
}

}  // namespace

void KeepLater(std::string_view source, const SDL_Surface* raster) {
  if (!Worth(raster)) return;
  SDL_Surface* copy = SDL_DuplicateSurface(const_cast<SDL_Surface*>(raster));
  if (!copy) return;
  engine::RunInBackground([source = std::string(source), copy] {
    Keep(source, copy);
    SDL_FreeSurface(copy);
  });
}

void Keep(std::string_view source, const SDL_Surface* raster) {
  if (!Worth(raster)) return;
  static std::atomic<unsigned> counter{0};
  const fs::path file = FileFor(source, raster->w, raster->h);
  std::error_code ec;
  if (!engine::Paths::MakeDataDir(file.parent_path(), nullptr)) return;
  // Written beside it and renamed over: a reader sees the whole file or none (a lost cache file
  // costs one rasterisation, so it is not flushed to storage).
  const fs::path temp = file.string() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  if (!engine::MakePrivateFile(temp)) return;
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    const Header head{{kMagic[0], kMagic[1], kMagic[2], kMagic[3]},
                      static_cast<std::uint32_t>(raster->w),
                      static_cast<std::uint32_t>(raster->h),
                      raster->format->format};
    out.write(reinterpret_cast<const char*>(&head), sizeof head);
    const auto* pixels = static_cast<const char*>(raster->pixels);
    if (raster->pitch == raster->w * 4)  // rows back to back: one write, not one per row
      out.write(pixels, std::streamsize(raster->h) * raster->pitch);
    else
      for (int y = 0; y < raster->h; ++y)
        out.write(pixels + std::size_t(y) * raster->pitch, std::streamsize(raster->w) * 4);
    if (!out) {
      out.close();
      fs::remove(temp, ec);
      return;
    }
  }
  fs::rename(temp, file, ec);
  if (ec) fs::remove(temp, ec);
  Prune(file.parent_path());
}

}  // namespace sdl::raster_cache
