// The window redraws only the places that changed since its last frame: every such frame must be
// the very picture the whole frame drawn from nothing gives, through a level played as a player
// would (pieces breathing and held back as the window holds them, a swap and its cascade, the
// score counting, a popup opening over the board and closing).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "board/Item.h"
#include "match/AI.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/render/RenderModel.h"
#include "platform/render/ShownPicture.h"
#include "platform/sdl/Offscreen.h"
#include "session/LevelManager.h"
#include "support/EngineTest.h"
#include "ui/LevelScene.h"
#include "ui/popups/PopupSupport.h"

namespace quince::test {
namespace {

class DamageDrawingTest : public EngineTest {
 protected:
  static constexpr int kWidth = 540, kHeight = 960;

  // One frame of the game, then drawn as the window draws it (only on a change; small motion
  // once a second, held back otherwise) by the renderer that draws damage, and whole by the other.
  void Frame() {
    backend.RunFrame();
    ++frame;
    render::RenderModel::Build(list);
    const render::ShownPicture::Decision decision = shown.Decide(list, frame - driftShownAt >= 60);
    if (!decision.draw) return;
    const SDL_Rect view{0, 0, kWidth, kHeight};
    damage.drawer().Draw(list, view);
    whole.drawer().Draw(list, view);
    shown.Remember(list);
    if (!decision.held) driftShownAt = frame;
    ++drawn;
    if (!damage.drawer().lastDamage().empty()) ++partial;
    Compare();
  }
  void Frames(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) Frame();
  }
  void Compare() {
    const SDL_Surface* a = damage.surface();
    const SDL_Surface* b = whole.surface();
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < kHeight; ++y) {
      const auto* ra = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(a->pixels) + y * a->pitch);
      const auto* rb = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(b->pixels) + y * b->pitch);
      if (std::memcmp(ra, rb, kWidth * 4) == 0) continue;
      for (int x = 0; x < kWidth; ++x)
        if ((ra[x] & 0xFFFFFFu) != (rb[x] & 0xFFFFFFu) && differing++ == 0) firstX = x, firstY = y;
    }
    if (differing > 0 && failures++ < 3)
      ADD_FAILURE() << "frame " << frame << " (" << what << "): " << differing << " pixels differ, the first at "
                    << firstX << "," << firstY;
  }

  sdl::OffscreenRenderer damage{kWidth, kHeight};
  sdl::OffscreenRenderer whole{kWidth, kHeight};
  render::DrawList list;
  render::ShownPicture shown;
  long frame = 0, driftShownAt = 0, drawn = 0, partial = 0;
  int failures = 0;
  std::string what;
};

TEST_F(DamageDrawingTest, EveryFrameDrawnFromItsDamageIsTheWholeFrame) {
  ASSERT_TRUE(damage.ok() && whole.ok());
  whole.drawer().drawDamageOnly = false;
  engine::PlayerPrefs::DeleteAll();
  engine::Random::InitState(5);
  LevelManager* lm = BuildLevelScene({true, false});
  RequestLevel(*lm, 9);
  what = "the level starting";
  for (int i = 0; i < 60 * 30 && lm->GameStatus != GameState::Playing; ++i) Frame();
  ASSERT_EQ(lm->GameStatus, GameState::Playing);
  what = "at rest";
  Frames(2);
  const long partialAtRest = partial;

  what = "a swap";
  for (int i = 0; i < 60 * 10 && !(lm->cascade->hintFinder && lm->cascade->hintFinder->tipItem); ++i) Frame();
  ASSERT_TRUE(lm->cascade->hintFinder && lm->cascade->hintFinder->tipItem) << "the hint finder found no move";
  engine::Camera* cam = engine::Camera::main();
  const engine::Vec3 from = lm->cascade->hintFinder->tipItem->transform().position();
  const engine::Vec2 dir = lm->cascade->hintFinder->vDirection;
  engine::Input::SetMousePosition(cam->WorldToScreenPoint(from).xy());
  engine::Input::SetMouseButton(0, true);
  Frame();
  engine::Input::SetMousePosition(cam->WorldToScreenPoint(from + engine::Vec3{dir.x * 0.6f, dir.y * 0.6f, 0}).xy());
  Frame();
  engine::Input::SetMouseButton(0, false);
  what = "the cascade";
  Frames(4);

  what = "a popup opening";
  engine::GameObject* pause = popup_support::Global("MenuPause");
  ASSERT_NE(pause, nullptr);
  pause->SetActive(true);
  Frames(1.5);
  what = "a popup closing";
  pause->SetActive(false);
  Frames(1.5);

  EXPECT_GT(partialAtRest, 0) << "a level at rest drew no frame from its damage";
  EXPECT_GT(drawn - partial, 1) << "no frame was drawn whole";
}

}  // namespace
}  // namespace quince::test
