#pragma once
// A picture of the current scene without a window: SDL's software renderer drawing into a
// surface, saved as PNG. Used by the headless program (--screenshot), tests, bots and benchmarks.
#include <SDL.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/render/DrawList.h"
#include "platform/sdl/SdlRenderer.h"

namespace sdl {

class OffscreenRenderer {
 public:
  // Also sets the engine's screen size to width × height.
  OffscreenRenderer(int width, int height);
  ~OffscreenRenderer();
  OffscreenRenderer(const OffscreenRenderer&) = delete;
  OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

  bool ok() const { return renderer_ != nullptr; }
  const std::string& error() const { return error_; }

  // Draws the scene as it is now.
  void Render();
  // Draws at the next frame's draw phase (where the window draws), so the picture shows that frame.
  void RenderAtNextDraw();
  bool SavePng(const std::filesystem::path& file, std::string& error) const;

  SDL_Surface* surface() const { return surface_; }
  // RGBA of one pixel, (x, y) from the top-left corner.
  SDL_Color PixelAt(int x, int y) const;
  SdlRenderer& drawer() { return *drawer_; }
  const render::DrawList& lastList() const { return list_; }

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlRenderer> drawer_;
  render::DrawList list_;
  std::string error_;
  int hook_ = 0;
};

// Writes the surface as PNG through a temporary file and a rename, so a reader never sees half a file.
bool SavePngAtomically(SDL_Surface* surface, const std::filesystem::path& file, std::string& error);

// The one draw-phase system: calls whatever hook is set (the window, or an off-screen capture).
// Setting returns a token; clearing with it clears only if that hook is still the one set.
int SetDrawHook(std::function<void()> hook);
void ClearDrawHook(int token);

}  // namespace sdl
