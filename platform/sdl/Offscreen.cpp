/*
 * Draws the engine's scene into a surface in memory and writes it out as a PNG, and holds the one
 * hook that the engine's draw phase runs. A capture builds a draw list, has the drawer paint it
 * through SDL's software renderer into the surface, and hands that surface to the PNG writer,
 * which packs it in memory before opening a file. The hook and its token are shared by the whole
 * process, so the last hook set owns the draw phase until it is cleared. Saving and reading pixels
 * take the surface as it stands, so rendering comes first.
 */
#include "platform/sdl/Offscreen.h"

#include <SDL_image.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <future>
#include <system_error>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Screen.h"
#include "platform/render/RenderModel.h"

namespace sdl {

namespace {
std::function<void()>& Hook() {
  static std::function<void()> hook;
  return hook;
}
int g_hookToken = 0;
}  // namespace

// With one hook set as token 1 and a later one as token 2, ClearDrawHook(1) does nothing and
// ClearDrawHook(2) leaves no hook at all: the one that was replaced does not come back.
void ClearDrawHook(int token) {
  if (token == g_hookToken) Hook() = nullptr;
}

int SetDrawHook(std::function<void()> hook) {
  static bool installed = false;
  if (!installed) {
    installed = true;
    // Added once, at the first hook; later calls only swap the function it looks up, so a frame
    // runs one hook however many have been set.
    engine::Engine::Get().AddSystem(engine::Phase::Draw, [] {
      // A copy: the hook may replace itself while it runs.
      if (auto h = Hook()) h();
    });
  }
  Hook() = std::move(hook);
  return ++g_hookToken;
}

namespace {

constexpr int kRowsPerStrip = 64;  // fewer rows than that are not worth a thread
constexpr int kMostStrips = 8;

// Shifting makes the result independent of the machine's byte order: 300 becomes 00 00 01 2c.
void AppendBigEndian(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}

// The length counts the data alone, while the checksum covers type and data, hence `start` after
// the length. An empty chunk still takes 12 bytes.
void AppendChunk(std::string& png, const char* type, const std::string& data) {
  AppendBigEndian(png, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = png.size();
  png.append(type, 4);
  png += data;
  AppendBigEndian(png, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(png.data()) + start,
                                                         static_cast<uInt>(png.size() - start))));
}

// A picture of the screen has no transparency, so it is written as RGB (the blending leaves
// meaningless values in the surface's alpha channel). Rows are filtered with Sub straight from
// the surface's pixels and deflated at zlib's fastest level in strips on several threads: each
// strip is a raw deflate stream ended on a byte boundary, so the strips joined are one stream, and
// their checksums combine.
bool WritePng(SDL_Surface* surface, const std::string& path, std::string& error) {
  // The window's and the off-screen surface's format is read as it is; any other is converted.
  SDL_Surface* argb = surface;
  if (surface->format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_MUSTLOCK(surface)) {
    argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) {
      error = SDL_GetError();
      return false;
    }
  }
  const int w = argb->w, h = argb->h;
  const std::size_t rowBytes = 1 + std::size_t(w) * 3;
  // 50 rows divide to 0, raised to 1 strip; 480 give 7; 1080 give 16, held at 8.
  const int strips = std::clamp(h / kRowsPerStrip, 1, kMostStrips);
  struct Strip {
    std::string deflated;
    uLong adler = 1;
    std::size_t bytes = 0;
    bool ok = false;
  };
  auto deflateRows = [&](int first, int last, bool final) {
    Strip s;
    std::string rows(rowBytes * std::size_t(last - first), '\0');
    for (int y = first; y < last; ++y) {
      const auto* px = reinterpret_cast<const std::uint32_t*>(static_cast<const unsigned char*>(argb->pixels) +
                                                               std::size_t(y) * argb->pitch);
      auto* out = reinterpret_cast<unsigned char*>(rows.data()) + rowBytes * std::size_t(y - first);
      *out++ = 1;  // Sub: each byte less the one of the pixel to its left
      // The first pixel of a row has no left neighbour and is stored unchanged.
      std::uint32_t left = 0;
      for (int x = 0; x < w; ++x) {
        const std::uint32_t p = px[x];
        // The cast keeps the difference modulo 256, which a decoder undoes by adding: red 10 after
        // red 200 is stored as 66. Shifting before subtracting keeps borrows from lower channels
        // out, and the cast drops alpha.
        out[x * 3] = static_cast<unsigned char>((p >> 16) - (left >> 16));
        out[x * 3 + 1] = static_cast<unsigned char>((p >> 8) - (left >> 8));
        out[x * 3 + 2] = static_cast<unsigned char>(p - left);
        left = p;
      }
    }
    s.bytes = rows.size();
    s.adler = adler32(1, reinterpret_cast<const Bytef*>(rows.data()), static_cast<uInt>(rows.size()));
    z_stream z{};
    // Negative window bits leave out zlib's own header and checksum, which may appear only once,
    // around the joined strips.
    if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return s;
    s.deflated.resize(deflateBound(&z, rows.size()) + 64);  // room for the flush's marker too
    z.next_in = reinterpret_cast<Bytef*>(rows.data());
    z.avail_in = static_cast<uInt>(rows.size());
    z.next_out = reinterpret_cast<Bytef*>(s.deflated.data());
    z.avail_out = static_cast<uInt>(s.deflated.size());
    // Only the last strip may mark the stream's end; a decoder would stop at an earlier mark. The
    // others flush to a whole byte, so the next strip can simply be appended.
    const int rc = deflate(&z, final ? Z_FINISH : Z_SYNC_FLUSH);
    s.ok = (final ? rc == Z_STREAM_END : rc == Z_OK) && z.avail_in == 0 && z.avail_out > 0;
    s.deflated.resize(s.deflated.size() - z.avail_out);
    deflateEnd(&z);
    return s;
  };
  std::vector<std::future<Strip>> made;
  // Strip i ends at the row where strip i + 1 starts, so rounding loses no rows: 480 rows in 7
  // strips split at 68, 137, 205 and so on. Strip 0 is left to the calling thread.
  for (int i = 1; i < strips; ++i)
    made.push_back(std::async(std::launch::async, deflateRows, h * i / strips, h * (i + 1) / strips, i == strips - 1));
  std::vector<Strip> parts;
  parts.push_back(deflateRows(0, h / strips, strips == 1));
  // Collected in row order, which both the joined stream and the combined checksum depend on. This
  // also waits for the workers, which read `argb`, before it may be freed.
  for (auto& f : made) parts.push_back(f.get());
  if (argb != surface) SDL_FreeSurface(argb);

  std::string idat = {'\x78', '\x01'};  // zlib header: deflate, 32 KB window, fastest level
  uLong adler = 1;
  bool ok = true;
  for (const Strip& s : parts) {
    ok = ok && s.ok;
    idat += s.deflated;
    adler = adler32_combine(adler, s.adler, static_cast<z_off_t>(s.bytes));
  }
  AppendBigEndian(idat, static_cast<std::uint32_t>(adler));
  std::string header;
  AppendBigEndian(header, static_cast<std::uint32_t>(w));
  AppendBigEndian(header, static_cast<std::uint32_t>(h));
  // Built from a list of characters because a plain string literal would end at the first zero
  // byte.
  header += std::string{'\x08', '\x02', '\x00', '\x00', '\x00'};  // 8 bits, RGB, deflate, no interlace
  std::string png = "\x89PNG\r\n\x1a\n";
  AppendChunk(png, "IHDR", header);
  AppendChunk(png, "IDAT", idat);
  AppendChunk(png, "IEND", "");
  if (!ok) {
    error = "the picture could not be compressed";
    return false;
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = std::strerror(errno);
    return false;
  }
  ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  // Closing writes out what is still buffered, so a full disk may show up only here.
  if (std::fclose(f) != 0) ok = false;
  if (!ok) error = "the PNG could not be written";
  return ok;
}

}  // namespace

bool SavePngAtomically(SDL_Surface* surface, const std::filesystem::path& file, std::string& error) {
  if (!surface) {
    error = "no picture to save";
    return false;
  }
  std::error_code ec;
  if (file.has_parent_path() && !std::filesystem::exists(file.parent_path(), ec)) {
    error = "folder " + file.parent_path().string() + " does not exist";
    return false;
  }
  // Beside the target, so the rename stays within one folder: shot.png is first written as
  // shot.png.tmp.
  const std::filesystem::path tmp = file.string() + ".tmp";
  if (std::string why; !WritePng(surface, tmp.string(), why)) {
    error = "cannot write " + tmp.string() + ": " + why;
    std::filesystem::remove(tmp, ec);
    return false;
  }
  std::filesystem::rename(tmp, file, ec);
  if (ec) {
    error = "cannot rename " + tmp.string() + " to " + file.string() + ": " + ec.message();
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

// A failure leaves `renderer_` null, which ok() reports, and the reason in `error_`. The drawer is
// made last, so it exists only when the surface and renderer do.
OffscreenRenderer::OffscreenRenderer(int width, int height) {
  width = std::max(width, 1), height = std::max(height, 1);
  engine::Screen::SetResolution(width, height);
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface_) {
    error_ = SDL_GetError();
    return;
  }
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) {
    error_ = SDL_GetError();
    return;
  }
  drawer_ = std::make_unique<SdlRenderer>(renderer_, surface_);
}

// The hook goes first because it holds `this`. The rest goes in reverse order of creation: the
// drawer uses the renderer, and the renderer draws into the surface.
OffscreenRenderer::~OffscreenRenderer() {
  ClearDrawHook(hook_);
  drawer_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

void OffscreenRenderer::Render() {
  if (!renderer_) return;
  // The screen size belongs to the whole engine and may have changed since the constructor, so
  // each draw sets it again.
  engine::Screen::SetResolution(surface_->w, surface_->h);
  render::RenderModel::Build(list_);
  drawer_->Draw(list_, SDL_Rect{0, 0, surface_->w, surface_->h});
  // SDL may queue drawing commands; presenting carries them out, so the pixels are ready to read.
  SDL_RenderPresent(renderer_);
}

// The hook clears itself after one picture. `hook_` is read when the hook runs, by which time the
// token has been stored. This object must outlive the wait or be destroyed, which clears the hook.
void OffscreenRenderer::RenderAtNextDraw() {
  hook_ = SetDrawHook([this] {
    Render();
    ClearDrawHook(hook_);
  });
}

bool OffscreenRenderer::SavePng(const std::filesystem::path& file, std::string& error) const {
  return SavePngAtomically(surface_, file, error);
}

SDL_Color OffscreenRenderer::PixelAt(int x, int y) const {
  SDL_Color c{0, 0, 0, 0};
  if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return c;
  // Rows are `pitch` bytes apart, which may be more than four times the width. Points outside the
  // surface have already returned transparent black.
  const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
  const Uint32 px = reinterpret_cast<const Uint32*>(row)[x];
  SDL_GetRGBA(px, surface_->format, &c.r, &c.g, &c.b, &c.a);
  return c;
}

}  // namespace sdl
