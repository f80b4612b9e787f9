#include "platform/sdl/Offscreen.h"

#include <SDL_image.h>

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
  if (IMG_SavePNG(surface, tmp.string().c_str()) != 0) {
    error = std::string("cannot write ") + tmp.string() + ": " + IMG_GetError();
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
