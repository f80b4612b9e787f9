// One frame drawn through SDL's software renderer at 1080 × 1920: 200 pictures (cells and pieces
// from SVG) and 40 outlined labels. The steady state is measured (textures cached), with all
// labels unchanged, and with 4 of them changing every frame as scores and timers do.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/render/Canvas.h"
#include "platform/render/Graphic.h"
#include "platform/render/RectTransform.h"
#include "platform/render/RenderModel.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/sdl/Offscreen.h"

namespace {
using namespace engine;
using namespace render;

// Clears the engine first, so objects left by an earlier benchmark cannot add to the draw load.
// The 10 × 10 grid then gives 100 cells and 100 pieces, which make up the 200 pictures, and the
// labels are returned so that BM_DrawFrame can rewrite their text between frames.
std::vector<Text*> BuildScene() {
  Engine::Reset();
  GameObject* camObj = GameObject::Create("Main Camera");
  camObj->SetTag("MainCamera");
  camObj->transform().SetPosition({0, 0, -15});
  camObj->AddComponent<Camera>()->orthographicSize = 8;  // 120 px a unit at 1920 px
  const char* pieces[] = {"gem_red", "gem_blue", "gem_green"};
  for (int row = 0; row < 10; ++row)
    for (int col = 0; col < 10; ++col) {
      // Subtracting 4.5 centres the ten columns: x runs from -4.05 to 4.05, inside the 9 units
      // that 1080 px cover at 120 px a unit. The extra -1.5 moves the rows down, to y from -5.55
      // to 2.55.
      const Vec3 at{(col - 4.5f) * 0.9f, (row - 4.5f) * 0.9f - 1.5f, 0};
      GameObject* cell = GameObject::Create("Square");
      cell->transform().SetPosition(at);
      cell->transform().SetLocalScale({0.75f, 0.75f, 1});
      cell->AddComponent<SpriteRenderer>()->sprite = Sprites::Load("Sprites/Placeholder/tile");
      GameObject* item = GameObject::Create("Item");
      item->transform().SetPosition(at + Vec3{0, 0, -0.2f});
      item->transform().SetLocalScale({0.75f, 0.75f, 1});
      auto* r = item->AddComponent<SpriteRenderer>();
      r->sprite = Sprites::Load(std::string("Sprites/Placeholder/") + pieces[(row + col) % 3]);
      r->sortingOrder = 1;
    }
  GameObject* canvasObj = GameObject::Create("Canvas");
  canvasObj->AddComponent<Canvas>()->referenceResolution = {540, 960};
  std::vector<Text*> labels;
  for (int i = 0; i < 40; ++i) {
    GameObject* go = GameObject::Create("Label" + std::to_string(i), &canvasObj->transform());
    // Even labels go to the left column and odd ones to the right, and the integer division i / 2
    // gives both of a pair the same height. Label 5 lands on the right at -20 - 2 × 22 = -64.
    go->AddComponent<RectTransform>()->Place({i % 2 ? 0.75f : 0.25f, 1}, {0, -20.0f - (i / 2) * 22.0f}, {250, 22});
    auto* t = go->AddComponent<Text>();
    t->text = "Label " + std::to_string(i) + ": 1234";
    t->fontSize = 18;
    t->color = Color::White();
    t->outline = true;
    t->outlineColor = Color{0.58f, 0.24f, 0.37f, 1};
    t->alignment = TextAnchor::MiddleCenter;
    labels.push_back(t);
  }
  return labels;
}

void BM_DrawFrame(benchmark::State& state) {
  const int changing = static_cast<int>(state.range(0));
  sdl::OffscreenRenderer shot(1080, 1920);
  std::vector<Text*> labels = BuildScene();
  for (int i = 0; i < 3; ++i) shot.Render();  // warm the caches
  // Taken after the warm-up, so that the texts rendered for the first frames are not counted
  // below.
  const long madeBefore = shot.drawer().stats().textRendered;
  long frame = 0;
  for (auto _ : state) {
    ++frame;
    // The text must be new in every frame, or a cached texture would serve it: frame 1 writes 10
    // to 13 and frame 2 writes 20 to 23. The argument may not exceed the 40 labels.
    for (int i = 0; i < changing; ++i) labels[i]->text = "Score " + std::to_string(frame * 10 + i);
    shot.Render();
  }
  state.counters["commands"] = static_cast<double>(shot.lastList().commands.size());
  state.counters["textures_made_per_frame"] =
      benchmark::Counter(static_cast<double>(shot.drawer().stats().textRendered - madeBefore),
                         benchmark::Counter::kAvgIterations);
  Engine::Reset();
}
BENCHMARK(BM_DrawFrame)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond);

// The model's share: layout, sorting and the draw list, without drawing.
void BM_BuildDrawList(benchmark::State& state) {
  // No offscreen renderer is made here, so the frame size is set by hand before the scene is laid
  // out.
  engine::Screen::SetResolution(1080, 1920);
  BuildScene();
  DrawList list;
  for (auto _ : state) {
    RenderModel::Build(list);
    benchmark::DoNotOptimize(list.commands.data());
  }
  Engine::Reset();
}
BENCHMARK(BM_BuildDrawList)->Unit(benchmark::kMicrosecond);

}  // namespace
