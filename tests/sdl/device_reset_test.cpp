// The renderer's device reset (the phone's GL context lost in the background): every texture is
// made again and the next frame looks as the one before. The pictures and the font come from the
// packed archive through SDL's RWops, as on the phone.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/engine/Assets.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Files.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/render/Canvas.h"
#include "platform/render/Fonts.h"
#include "platform/render/Graphic.h"
#include "platform/render/RectTransform.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/sdl/RwAssets.h"
#include "platform/sdl/SdlWindow.h"
#include "support/EngineTest.h"

namespace {
using namespace engine;

// Opens a window on SDL's dummy video driver with software drawing, so frames can be read back on
// a machine without a display. A test builds a scene, steps frames, and compares the pixels and
// the drawer's counters before and after an event.
class DeviceResetTest : public quince::test::EngineTest {
 protected:
  void SetUp() override {
    // Set before the window opens and pictures load, so that these reads go through RWops too.
    sdl::ReadAssetsThroughRwOps();
    // SDL reads this hint when its video part starts, so it has to come before Open.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    std::string error;
    sdl::WindowOptions options;
    options.forceSoftware = true;
    window = sdl::SdlWindow::Open(options, error);
    ASSERT_TRUE(window) << error;
  }
  void TearDown() override {
    // The window and its textures go while the opener is still in place.
    window.reset();
    Assets::SetOpener(nullptr);
  }
  std::vector<std::uint32_t> Pixels() {
    SDL_Renderer* r = SDL_GetRenderer(window->window());
    const SDL_Rect& vp = window->viewport();
    std::vector<std::uint32_t> px(std::size_t(vp.w) * vp.h);
    // SDL limits a read to the renderer's current viewport; clearing it makes `vp` count from the
    // target's own corner.
    SDL_RenderSetViewport(r, nullptr);
    EXPECT_EQ(SDL_RenderReadPixels(r, &vp, SDL_PIXELFORMAT_ARGB8888, px.data(), vp.w * 4), 0) << SDL_GetError();
    return px;
  }
  std::unique_ptr<sdl::SdlWindow> window;
};

TEST_F(DeviceResetTest, PicturesAndLabelsAreMadeAgainAndLookTheSame) {
  ASSERT_TRUE(Assets::Packed());
  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition({0, 0, -15});
  cam->AddComponent<Camera>()->orthographicSize = 4.8f;
  // Three different vector pictures, which is where the `+ 3` after each reset comes from.
  for (int i = 0; i < 3; ++i) {
    GameObject* piece = GameObject::Create("Piece");
    piece->transform().SetPosition({-1.5f + 1.5f * i, 1, 0});
    piece->AddComponent<render::SpriteRenderer>()->sprite = render::Sprites::Load("Sprites/item_" + std::to_string(i));
  }
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<render::Canvas>();
  GameObject* labelObj = GameObject::Create("Label", &canvas->transform());
  labelObj->AddComponent<render::RectTransform>()->Place({0, 0}, {40, 100}, {460, 120});
  auto* label = labelObj->AddComponent<render::Text>();
  label->text = "Level 12";
  label->fontSize = 60;
  label->face = render::FontFace::Display;

  StepFrames(3);
  const auto before = Pixels();
  const auto stats = window->drawer().stats();
  ASSERT_GT(stats.rasterised, 0);
  ASSERT_GT(stats.textRendered, 0);
  // Counts pixels unlike the first one, alpha ignored. Without it two blank frames would compare
  // as equal and prove nothing.
  std::size_t lit = 0;
  for (std::uint32_t p : before) lit += (p & 0xFFFFFF) != (before[0] & 0xFFFFFF);
  ASSERT_GT(lit, 5000u) << "the pieces and the label are drawn";

  for (Uint32 type : {SDL_RENDER_DEVICE_RESET, SDL_RENDER_TARGETS_RESET}) {
    SCOPED_TRACE(type);
    // A copy, taken anew in each round because the counters keep adding up over both resets.
    const auto made = window->drawer().stats();
    SDL_Event e{};
    e.type = type;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    window->PumpEvents();
    EXPECT_EQ(window->drawer().stats().textureBytes, 0u) << "every texture was dropped";
    backend.RunFrame();
    EXPECT_TRUE(window->drewLastFrame()) << "the frame after a reset is drawn even though nothing moved";
    // Exactly three: each picture is rasterised again once, none twice.
    EXPECT_EQ(window->drawer().stats().rasterised, made.rasterised + 3);
    EXPECT_GT(window->drawer().stats().textRendered, made.textRendered);
    EXPECT_EQ(Pixels(), before);
  }
  EXPECT_FALSE(LogContains("cannot"));
}

// Through RWops the archive gives the same bytes as the source tree, and the labels' fonts are
// the bundled ones.
TEST_F(DeviceResetTest, TheArchiveReadThroughRwOpsHoldsTheSourcesBytes) {
  // Text, JSON, vector art and a binary font, so a conversion of line ends or a read cut short
  // would show.
  for (const char* name : {"Levels/1.txt", "Targets/Level1.json", "Sprites/item_0.svg", "Fonts/DejaVuSans.ttf"})
    EXPECT_EQ(Assets::Read(name), ReadFile(std::filesystem::path(QUINCE_SOURCE_DIR) / "Resources" / name)) << name;
  EXPECT_EQ(render::Fonts::path(), "Fonts/DejaVuSans.ttf");
  EXPECT_EQ(render::Fonts::boldPath(), "Fonts/DejaVuSans-Bold.ttf");
  EXPECT_EQ(render::Fonts::displayPath(), "Fonts/Quicksand-Bold.ttf");
}

}  // namespace
