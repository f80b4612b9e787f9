#include "platform/sdl/SdlWindow.h"

#include <SDL_image.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Screen.h"
#include "platform/render/EventSystem.h"
#include "platform/render/RenderModel.h"
#include "platform/sdl/Offscreen.h"

namespace sdl {
namespace {

// Whether this machine has a graphics processor for SDL's GL renderer. On a Linux desktop without
// one (no DRM device, no NVIDIA device: a virtual machine, a container, Xvfb) the GL is Mesa's
// CPU emulation, which costs a JIT compiler's start-up and some 60 MB over drawing in software.
bool GraphicsProcessorPresent() {
#if defined(__linux__) && !defined(__ANDROID__)
  std::error_code ec;
  for (const char* device : {"/dev/dri", "/dev/nvidiactl", "/dev/dxg"})
    if (std::filesystem::exists(device, ec)) return true;
  return false;
#else
  return true;
#endif
}

// The renderer to make: the hardware one where there is a graphics processor (or where the player
// chose a driver with SDL_RENDER_DRIVER), SDL's software renderer drawing straight into the
// window otherwise.
bool UseSoftware(const WindowOptions& options) {
  if (options.forceSoftware) return true;
  const char* chosen = std::getenv("SDL_RENDER_DRIVER");
  if (chosen && *chosen) return false;
  if (GraphicsProcessorPresent()) return false;
  engine::Debug::Log("No graphics processor: drawing in software, straight into the window.");
  return true;
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowOptions& options, std::string& error) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait PortraitUpsideDown");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");  // the mouse stands in for a finger ourselves
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  const bool software = UseSoftware(options);
  // SDL would otherwise present a software window through a GL texture.
  if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<SdlWindow> w(new SdlWindow);
  w->aspect_ = static_cast<float>(std::max(options.width, 1)) / std::max(options.height, 1);
  w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::max(options.width, 1), std::max(options.height, 1),
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w->window_) {
    error = SDL_GetError();
    return nullptr;
  }
  if (!software)
    w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!w->renderer_) {
    if (!software)
      engine::Debug::Log(std::string("No hardware renderer (") + SDL_GetError() + "); drawing in software.");
    w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!w->renderer_) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(w->renderer_, &info);
  w->software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  w->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  w->rendererName_ = info.name ? info.name : "?";
  w->drawer_ = std::make_unique<SdlRenderer>(w->renderer_);
  SDL_StopTextInput();  // only while an input field has the focus
  w->UpdateView();
  SdlWindow* raw = w.get();
  w->hook_ = SetDrawHook([raw] { raw->DrawFrame(); });
  // Work posted from another thread wakes a loop that sleeps on events.
  static const Uint32 wakeEvent = SDL_RegisterEvents(1);
  if (wakeEvent != static_cast<Uint32>(-1))
    engine::MainThread::SetWakeHook([] {
      SDL_Event e{};
      e.type = wakeEvent;
      SDL_PushEvent(&e);
    });
  // The display sleeps as the system says until the game asks otherwise.
  engine::Screen::SetSleepHandler([](engine::SleepTimeout t) {
    if (t == engine::SleepTimeout::NeverSleep) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
  });
  SDL_AddEventWatch(&SdlWindow::Watch, raw);
  return w;
}

// Called as the event is sent, on the thread that sends it (the phone's activity thread), so that
// the game has saved before the system may stop the process.
int SdlWindow::Watch(void* self, SDL_Event* e) {
  auto* w = static_cast<SdlWindow*>(self);
  if (e->type == SDL_APP_WILLENTERBACKGROUND || e->type == SDL_APP_DIDENTERBACKGROUND ||
      e->type == SDL_APP_TERMINATING) {
    std::lock_guard lock(w->frameMutex_);
    w->background_ = true;
    w->input_.EnterBackground();  // the game saves; the event itself is handled at the next poll
  }
  return 1;
}

SdlWindow::~SdlWindow() {
  SDL_DelEventWatch(&SdlWindow::Watch, this);
  engine::MainThread::SetWakeHook(nullptr);
  engine::Screen::SetSleepHandler(nullptr);
  ClearDrawHook(hook_);
  drawer_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindow::UpdateView() {
  int dw = 0, dh = 0, ww = 0, wh = 0;
  SDL_GetRendererOutputSize(renderer_, &dw, &dh);
  SDL_GetWindowSize(window_, &ww, &wh);
  dw = std::max(dw, 1), dh = std::max(dh, 1);
  SDL_Rect vp{0, 0, dw, dh};
  if (static_cast<float>(dw) / dh > aspect_) {
    vp.w = std::max(1, static_cast<int>(std::lround(dh * aspect_)));
    vp.x = (dw - vp.w) / 2;
  } else {
    vp.h = std::max(1, static_cast<int>(std::lround(dw / aspect_)));
    vp.y = (dh - vp.h) / 2;
  }
  viewport_ = vp;
  engine::Screen::SetResolution(vp.w, vp.h);
  const float sx = ww > 0 ? static_cast<float>(dw) / ww : 1.0f, sy = wh > 0 ? static_cast<float>(dh) / wh : 1.0f;
  float ddpi = 0;
  if (SDL_GetDisplayDPI(std::max(SDL_GetWindowDisplayIndex(window_), 0), &ddpi, nullptr, nullptr) != 0 || ddpi <= 0)
    ddpi = 96.0f;
  engine::Screen::SetDpi(ddpi * sx);
  input_.SetView(vp, sx, sy);
  input_.SetDrawableSize(dw, dh);
  // The software renderer draws into the window's surface: let the fast path write there too.
  drawer_->SetTarget(software_ ? SDL_GetWindowSurface(window_) : nullptr);
  drawer_->ForgetPicture();  // a new surface may sit where the old one was
}

bool SdlWindow::suspended() const {
  return background_ || (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

bool SdlWindow::PumpEvents() {
  bool running = true;
  SDL_Event e;
  hadEvents_ = false;
  while (SDL_PollEvent(&e)) {
    std::lock_guard lock(frameMutex_);
    hadEvents_ = true;
    if (e.type == SDL_WINDOWEVENT &&
        (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED))
      UpdateView();
    if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) {
      // The GL context was lost (the phone resumed): every texture is made again at the next frame.
      drawer_->ForgetTextures();
      UpdateView();
    }
    // The window's content may be gone or stale: the next frame draws whatever changed.
    if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET ||
        (e.type == SDL_WINDOWEVENT && e.window.event != SDL_WINDOWEVENT_MOVED &&
         e.window.event != SDL_WINDOWEVENT_ENTER && e.window.event != SDL_WINDOWEVENT_LEAVE &&
         e.window.event != SDL_WINDOWEVENT_FOCUS_GAINED && e.window.event != SDL_WINDOWEVENT_FOCUS_LOST))
      shown_.Forget();
    if (e.type == SDL_APP_WILLENTERBACKGROUND || e.type == SDL_APP_DIDENTERBACKGROUND) background_ = true;
    if (e.type == SDL_APP_DIDENTERFOREGROUND) background_ = false;
    if (!input_.Handle(e)) running = false;
  }
  const bool wantText = render::EventSystem::wantsTextInput();
  if (wantText != textInput_) {
    textInput_ = wantText;
    if (wantText) SDL_StartTextInput();
    else SDL_StopTextInput();
  }
  input_.BeginFrame();
  return running;
}

bool SdlWindow::Capture() {
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, viewport_.w, viewport_.h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!shot) {
    captureError_ = SDL_GetError();
    return false;
  }
  SDL_RenderSetViewport(renderer_, nullptr);
  bool ok = SDL_RenderReadPixels(renderer_, &viewport_, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0;
  if (!ok) captureError_ = SDL_GetError();
  if (ok) ok = SavePngAtomically(shot, captureFile_, captureError_);
  SDL_FreeSurface(shot);
  return ok;
}

// With QUINCE_FRAME_TIMES set, the first presented frame and the first one with anything in it
// are reported on stderr in steady-clock seconds, for bench/compare.py; set to "exit", the program
// ends right after that picture (its start-up counted in instructions).
void SdlWindow::ReportFrameTime() {
  static const char* const setting = std::getenv("QUINCE_FRAME_TIMES");
  static const bool wanted = setting != nullptr;
  const bool picture = !list_.commands.empty();
  if (picture) pictureReported_ = true;
  if (!wanted) return;
  const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  if (framesDrawn_ == 1) std::fprintf(stderr, "first-frame %.6f\n", now);
  if (picture) std::fprintf(stderr, "first-picture %.6f\n", now);
  if (picture && std::strcmp(setting, "exit") == 0) {
    std::fflush(stderr);
    std::_Exit(0);
  }
}

bool SdlWindow::DrawFrame() {
  drewLastFrame_ = showedChange_ = false;
  if (suspended() && captureFile_.empty()) return false;
  render::RenderModel::Build(list_);
  const std::uint64_t now = SDL_GetTicks64();
  const bool driftDue = now - driftShownAtMs_ >= static_cast<std::uint64_t>(1000.0 / kDriftFramesPerSecond);
  // Only what moved visibly is drawn in between, so the renderer redraws its place and not the whole board.
  const render::ShownPicture::Decision decision = shown_.Decide(list_, driftDue || !captureFile_.empty(), captureFile_.empty());
  if (!decision.draw && captureFile_.empty()) return false;
  showedChange_ = decision.visible;
  drawer_->Draw(list_, viewport_);
  if (!captureFile_.empty()) {
    captured_ = Capture();
    captureFile_.clear();
  }
  SDL_RenderPresent(renderer_);
  shown_.Remember(list_);
  if (!decision.held) driftShownAtMs_ = now;
  drewLastFrame_ = true;
  if (++framesDrawn_ == 1 || (!pictureReported_ && !list_.commands.empty())) ReportFrameTime();
  return true;
}

}  // namespace sdl
