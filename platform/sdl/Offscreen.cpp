#include "platform/sdl/Offscreen.h"

#include <SDL_image.h>
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <functional>
#include <system_error>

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

void ClearDrawHook(int token) {
  if (token == g_hookToken) Hook() = nullptr;
}

int SetDrawHook(std::function<void()> hook) {
  static bool installed = false;
  if (!installed) {
    installed = true;
    engine::Engine::Get().AddSystem(engine::Phase::Draw, [] {
      // A copy: the hook may replace itself while it runs.
      if (auto h = Hook()) h();
    });
  }
  Hook() = std::move(hook);
  return ++g_hookToken;
}

namespace {

// Rows through libpng at its fastest compression: a picture of the game compresses several times
// faster than at the default level, for files about a third larger. A picture of the screen has no
// transparency, so it is written as RGB (the blending leaves meaningless values in the surface's
// alpha channel).

bool WritePng(SDL_Surface* surface, const std::string& path, std::string& error) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) {
    error = SDL_GetError();
    return false;
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  png_structp png = f ? png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr) : nullptr;
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = info != nullptr;
  // libpng reports failures by jumping back here; nothing with a destructor lives in between.
  if (ok && setjmp(png_jmpbuf(png))) ok = false;
  else if (ok) {
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(rgba->w), static_cast<png_uint_32>(rgba->h), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(png, info);
    png_set_filler(png, 0, PNG_FILLER_AFTER);  // rows stay RGBA in memory
    for (int y = 0; y < rgba->h; ++y) png_write_row(png, static_cast<png_const_bytep>(rgba->pixels) + y * rgba->pitch);
    png_write_end(png, nullptr);
  }
  if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
  if (f && std::fclose(f) != 0) ok = false;
  SDL_FreeSurface(rgba);
  if (!ok) error = f ? "the PNG could not be written" : std::strerror(errno);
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

OffscreenRenderer::~OffscreenRenderer() {
  ClearDrawHook(hook_);
  drawer_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

void OffscreenRenderer::Render() {
  if (!renderer_) return;
  engine::Screen::SetResolution(surface_->w, surface_->h);
  render::RenderModel::Build(list_);
  drawer_->Draw(list_, SDL_Rect{0, 0, surface_->w, surface_->h});
  SDL_RenderPresent(renderer_);
}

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
  const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
  const Uint32 px = reinterpret_cast<const Uint32*>(row)[x];
  SDL_GetRGBA(px, surface_->format, &c.r, &c.g, &c.b, &c.a);
  return c;
}

}  // namespace sdl
