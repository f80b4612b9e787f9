// A picture turned by a quarter turn (or mirrored) shows its content turned too, not only its outline.
#include <gtest/gtest.h>

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/sdl/Offscreen.h"
#include "support/EngineTest.h"

namespace {
using namespace engine;

class TurnedPicture : public quince::test::EngineTest {};

TEST_F(TurnedPicture, QuarterTurnsTurnTheContent) {
  sdl::OffscreenRenderer shot{200, 200};
  ASSERT_TRUE(shot.ok()) << shot.error();
  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition({0, 0, -15});
  cam->AddComponent<Camera>()->orthographicSize = 1;  // 100 px a unit
  // Left half red, right half blue.
  std::vector<std::uint8_t> px(100 * 100 * 4, 255);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) {
      std::uint8_t* p = &px[static_cast<std::size_t>((y * 100 + x) * 4)];
      p[0] = x < 50 ? 255 : 0, p[1] = 0, p[2] = x < 50 ? 0 : 255;
    }
  auto* r = GameObject::Create("halves")->AddComponent<render::SpriteRenderer>();
  r->sprite = render::Sprites::FromPixels("halves", 100, 100, std::move(px));
  struct Case {
    float degrees;
    bool flipX;
    int redX, redY;  // screen pixel (y down) that must be red
  } cases[] = {{0, false, 75, 100},  {90, false, 100, 125}, {180, false, 125, 100}, {270, false, 100, 75},
               {0, true, 125, 100},  {90, true, 100, 75}};
  for (const Case& c : cases) {
    r->transform().SetLocalRotation(c.degrees);
    r->flipX = c.flipX;
    shot.Render();
    SDL_Color red = shot.PixelAt(c.redX, c.redY);
    SDL_Color blue = shot.PixelAt(200 - c.redX, 200 - c.redY);
    EXPECT_TRUE(red.r > 200 && red.b < 50) << c.degrees << (c.flipX ? " mirrored" : "");
    EXPECT_TRUE(blue.b > 200 && blue.r < 50) << c.degrees << (c.flipX ? " mirrored" : "");
  }
  Screen::SetResolution(540, 960);
}

}  // namespace
