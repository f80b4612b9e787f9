// Our blitter (platform/sdl/SpanBlit: runs of copies, fills and blends) against pixman's
// compositing, in the game's own frame: level 9 in play at 1080 × 1920 with the full HUD and the
// pause popup, drawn from nothing (argument 0: ours, 1: pixman), and in the plain case of 162
// blits of a 108-pixel piece. Pixman composites premultiplied pictures (a copy made once per
// picture, not counted); colour tints it has no operator for stay with ours (few commands).
// Built where pixman is found (Debian's libpixman-1-dev).
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <unordered_map>
#include <vector>

#include "bench/FreshFolder.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Paths.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/sdl/Offscreen.h"
#include "platform/sdl/SpanBlit.h"
#include "session/LevelManager.h"
#include "ui/LevelScene.h"
#include "ui/popups/PopupSupport.h"

namespace {

struct PixmanPicture {
  const std::uint32_t* from = nullptr;
  std::vector<std::uint32_t> premultiplied;
  pixman_image_t* image = nullptr;
};

std::unordered_map<const sdl::SpanImage*, PixmanPicture>& Pictures() {
  static std::unordered_map<const sdl::SpanImage*, PixmanPicture> pictures;
  return pictures;
}

pixman_image_t* Picture(const sdl::SpanImage& image) {
  PixmanPicture& p = Pictures()[&image];
  if (p.image && p.from == image.pixels().data()) return p.image;
  if (p.image) pixman_image_unref(p.image);
  p.from = image.pixels().data();
  p.premultiplied.resize(image.pixels().size());
  for (std::size_t i = 0; i < image.pixels().size(); ++i) {
    const std::uint32_t s = image.pixels()[i], a = s >> 24;
    auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    p.premultiplied[i] = a << 24 | mul((s >> 16) & 0xFF) << 16 | mul((s >> 8) & 0xFF) << 8 | mul(s & 0xFF);
  }
  p.image = pixman_image_create_bits(PIXMAN_a8r8g8b8, image.width(), image.height(), p.premultiplied.data(),
                                     image.width() * 4);
  return p.image;
}

pixman_image_t* Target(SDL_Surface* target) {
  static SDL_Surface* made = nullptr;
  static pixman_image_t* image = nullptr;
  if (made != target) {
    if (image) pixman_image_unref(image);
    image = pixman_image_create_bits(PIXMAN_a8r8g8b8, target->w, target->h, static_cast<std::uint32_t*>(target->pixels),
                                     target->pitch);
    made = target;
  }
  return image;
}

pixman_image_t* Fade(std::uint8_t a) {
  static pixman_image_t* fades[256] = {};
  if (!fades[a]) {
    const pixman_color_t c{0, 0, 0, static_cast<std::uint16_t>(a * 257)};
    fades[a] = pixman_image_create_solid_fill(&c);
  }
  return fades[a];
}

bool PixmanDraw(const sdl::SpanImage& image, SDL_Surface* target, const SDL_Rect& src, int x, int y, sdl::SpanTint t) {
  if (t.colored()) return false;
  pixman_image_composite32(PIXMAN_OP_OVER, Picture(image), t.a == 255 ? nullptr : Fade(t.a), Target(target), src.x,
                           src.y, 0, 0, x, y, src.w, src.h);
  return true;
}

bool PixmanFill(SDL_Surface* target, const SDL_Rect& r, sdl::SpanTint c) {
  auto pre = [&](std::uint8_t v) { return static_cast<std::uint16_t>((v * c.a + 127) / 255 * 257); };
  const pixman_color_t color{pre(c.r), pre(c.g), pre(c.b), static_cast<std::uint16_t>(c.a * 257)};
  const pixman_rectangle16_t rect{static_cast<std::int16_t>(r.x), static_cast<std::int16_t>(r.y),
                                  static_cast<std::uint16_t>(r.w), static_cast<std::uint16_t>(r.h)};
  pixman_image_fill_rectangles(PIXMAN_OP_OVER, Target(target), &color, 1, &rect);
  return true;
}

const sdl::OtherBlitter kPixman{&PixmanDraw, &PixmanFill};

struct Use {
  explicit Use(bool pixman) { sdl::UseOtherBlitter(pixman ? &kPixman : nullptr); }
  ~Use() { sdl::UseOtherBlitter(nullptr); }
};

// Instructions a frame: valgrind --tool=callgrind --toggle-collect='*MeasuredRender*'.
__attribute__((noinline)) void MeasuredRender(sdl::OffscreenRenderer& shot) { shot.Render(); }

// The HUD bench's frame: level 9 playing, the pause popup open, drawn from nothing each time (the
// background alternates between two shades, so nothing kept from the last frame is used).
void BM_GameFrameFromNothing(benchmark::State& state) {
  bench::FreshFolder dir{"quince-blit-bench"};
  engine::Paths::SetDataDir(dir.path());
  sdl::OffscreenRenderer shot(1080, 1920);
  engine::HeadlessBackend backend;
  engine::Engine::Reset();
  engine::PlayerPrefs::DeleteAll();
  engine::Random::InitState(5);
  LevelManager* lm = BuildLevelScene({true, false});
  RequestLevel(*lm, 9);
  if (!backend.RunUntil([&] { return lm->GameStatus == GameState::Playing; }, 30))
    return state.SkipWithError("the level did not start");
  popup_support::Global("MenuPause")->SetActive(true);
  backend.RunSeconds(1);
  Use blitter(state.range(0) != 0);
  engine::Camera* cam = engine::Camera::main();
  const engine::Color shades[2] = {cam->backgroundColor, engine::Color{0.1f, 0.1f, 0.1f, 1}};
  int frame = 0;
  for (int i = 0; i < 3; ++i) shot.Render();
  for (auto _ : state) {
    cam->backgroundColor = shades[++frame % 2];
    MeasuredRender(shot);
  }
  engine::Engine::Reset();
}
BENCHMARK(BM_GameFrameFromNothing)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 162 blits of a 108 × 108 piece (a round gem with soft edges) onto a 1080 × 1920 target.
void BM_PieceBlits(benchmark::State& state) {
  std::vector<std::uint32_t> px(108 * 108);
  for (int y = 0; y < 108; ++y)
    for (int x = 0; x < 108; ++x) {
      const float dx = x - 53.5f, dy = y - 53.5f, d = std::sqrt(dx * dx + dy * dy);
      const int a = d < 50 ? 255 : d < 54 ? static_cast<int>((54 - d) / 4 * 255) : 0;
      px[std::size_t(y) * 108 + x] = std::uint32_t(a) << 24 | std::uint32_t(x * 2) << 16 | std::uint32_t(y * 2) << 8 | 0x40;
    }
  SDL_Surface* piece = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), 108, 108, 32, 108 * 4, SDL_PIXELFORMAT_ARGB8888);
  auto image = sdl::SpanImage::From(piece);
  SDL_FreeSurface(piece);
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888);
  Use blitter(state.range(0) != 0);
  for (auto _ : state)
    for (int i = 0; i < 162; ++i)
      image->Draw(target, SDL_Rect{0, 0, 108, 108}, (i % 9) * 120, 200 + (i / 9) * 100, sdl::SpanTint{});
  SDL_FreeSurface(target);
}
BENCHMARK(BM_PieceBlits)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
