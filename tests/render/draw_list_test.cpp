// The draw list: what the world and the interface put on screen, in which order and where.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/render/Canvas.h"
#include "platform/render/Graphic.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RectTransform.h"
#include "platform/render/RenderModel.h"
#include "platform/render/SpriteRenderer.h"
#include "support/EngineTest.h"

namespace {
using namespace engine;
using namespace render;

// Builds small scenes of sprites, canvases and particles, has RenderModel::Build turn them into a
// DrawList, and checks the order, pixel rectangles, texture parts and colours of the commands. The
// fixture's camera and 540 × 960 screen make one world unit 100 pixels, so expected positions can
// be worked out by hand. The tests share one list member, so each of them looks its commands up
// again after a new Build. Sprites are opaque white squares told apart by the name the caller
// gives them.
SpritePtr Square(const std::string& name) {
  return Sprites::FromPixels(name, 100, 100, std::vector<std::uint8_t>(100 * 100 * 4, 255));
}

class DrawListTest : public quince::test::EngineTest {
 protected:
  void SetUp() override {
    Screen::SetResolution(540, 960);
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    // The camera looks along +z from here, so a picture with a larger z is farther away and, when
    // layer and order are equal, is drawn earlier.
    cam->transform().SetPosition({0, 0, -15});
    camera = cam->AddComponent<Camera>();
    // The size is half the visible height: 960 / (2 × 4.8) = 100. World (0, 0) falls on pixel
    // (270, 480), and the expected world rectangles below depend on both numbers.
    camera->orthographicSize = 4.8f;  // 100 px a unit
  }
  SpriteRenderer* Picture(const std::string& name, Vec3 at, int order = 0, const std::string& layer = "Default") {
    GameObject* go = GameObject::Create(name);
    go->transform().SetPosition(at);
    auto* r = go->AddComponent<SpriteRenderer>();
    r->sprite = Square(name);
    r->sortingOrder = order;
    r->sortingLayerName = layer;
    return r;
  }
  // The resolution is static state that some tests change, so it is put back before another test
  // can see it.
  void TearDown() override { Screen::SetResolution(540, 960); }
  // Rebuilds the shared list first, so the result follows the scene as it is now and list.commands
  // can be read straight after the call. Text has no sprite name, so it is listed by its content
  // behind a "text:" prefix.
  std::vector<std::string> Names() {
    RenderModel::Build(list);
    std::vector<std::string> out;
    for (const auto& c : list.commands)
      out.push_back(c.kind == DrawCommand::Kind::Text ? "text:" + c.text->text : c.sprite->name);
    return out;
  }
  Camera* camera = nullptr;
  DrawList list;
};

// Each key only breaks ties of the one before it. "back" comes first despite order 50 because its
// layer is lowest, and "low" precedes "far" on order 1 although it is nearest to the camera. Among
// the four of order 2, z runs 1, 0, 0, -1, and the two at 0 keep their order of creation.
TEST_F(DrawListTest, WorldSortsByLayerThenOrderThenDepthThenCreation) {
  SortingLayer::SetLayers({"Background", "Default", "UI"});
  Picture("ui", {0, 0, 0}, -5, "UI");
  Picture("far", {0, 0, 1}, 2);
  Picture("near", {0, 0, -1}, 2);
  Picture("first", {0, 0, 0}, 2);
  Picture("second", {0, 0, 0}, 2);
  Picture("low", {0, 0, -3}, 1);
  Picture("back", {0, 0, -9}, 50, "Background");
  EXPECT_EQ(Names(), (std::vector<std::string>{"back", "low", "far", "first", "second", "near", "ui"}));
}

TEST_F(DrawListTest, PicturesLandWhereTheCameraSeesThem) {
  SpriteRenderer* r = Picture("p", {1, -2, 0});
  r->transform().SetLocalScale({2, 1, 1});
  RenderModel::Build(list);
  ASSERT_EQ(list.commands.size(), 1u);
  const DrawCommand& c = list.commands[0];
  EXPECT_TRUE(c.axisAligned);
  // Centre at (270 + 100, 480 - 200); 2 × 1 units = 200 × 100 px.
  EXPECT_NEAR(c.dest.x, 270, 0.01f);
  EXPECT_NEAR(c.dest.y, 230, 0.01f);
  EXPECT_NEAR(c.dest.width, 200, 0.01f);
  EXPECT_NEAR(c.dest.height, 100, 0.01f);
  // The texture is only 100 pixels wide; the expected 200 follows the scaled width on screen.
  EXPECT_NEAR(c.texturePixels.x, 200, 0.01f);

  // Flipping is a flag on the command and leaves the rectangle where it was.
  r->flipX = true;
  RenderModel::Build(list);
  EXPECT_TRUE(list.commands[0].flipX);
  EXPECT_NEAR(list.commands[0].dest.x, 270, 0.01f);

  // A turned picture no longer fits an upright rectangle, so it is described by its four corners
  // instead.
  r->transform().SetLocalRotation(30);
  RenderModel::Build(list);
  EXPECT_FALSE(list.commands[0].axisAligned);
  EXPECT_EQ(list.commands[0].vertexCount, 4);
}

TEST_F(DrawListTest, HiddenTransparentAndOffScreenThingsAreLeftOut) {
  Picture("shown", {0, 0, 0});
  Picture("disabled", {0, 0, 0})->SetEnabled(false);
  Picture("inactive", {0, 0, 0})->gameObject()->SetActive(false);
  Picture("clear", {0, 0, 0})->color.a = 0;
  // 40 units is 4000 pixels right of the centre, while the view ends 2.7 units from it.
  Picture("away", {40, 0, 0});
  Picture("gone", {0, 0, 0})->sprite = nullptr;
  EXPECT_EQ(Names(), (std::vector<std::string>{"shown"}));
}

// Canvases are created top first to show that sortingOrder decides, not creation. Order 1000 does
// not lift a world picture over a screen canvas, and within one canvas a later sibling is drawn
// over an earlier one.
TEST_F(DrawListTest, ScreenCanvasesDrawOverTheWorldInTheirOrder) {
  auto canvasWith = [&](const std::string& name, int order) {
    GameObject* go = GameObject::Create(name);
    auto* c = go->AddComponent<Canvas>();
    c->sortingOrder = order;
    GameObject* img = GameObject::Create(name + "-img", &go->transform());
    img->AddComponent<RectTransform>()->FillParent();
    img->AddComponent<Image>()->sprite = Square(name + "-pic");
    return go;
  };
  canvasWith("top", 5);
  GameObject* bottom = canvasWith("bottom", 0);
  GameObject* later = GameObject::Create("later", &bottom->transform());
  later->AddComponent<RectTransform>();
  later->AddComponent<Image>()->sprite = Square("later-pic");
  Picture("world", {0, 0, 0}, 1000);
  EXPECT_EQ(Names(), (std::vector<std::string>{"world", "bottom-pic", "later-pic", "top-pic"}));
}

// The screen is twice the reference in both directions, so the scale is 2 and applies to font size
// (20 to 40), outline (1.5 to 3), offsets and sizes alike.
TEST_F(DrawListTest, OverlayCanvasScalesItsElementsToTheScreen) {
  Screen::SetResolution(1080, 1920);
  GameObject* go = GameObject::Create("Canvas");
  go->AddComponent<Canvas>()->referenceResolution = {540, 960};
  GameObject* label = GameObject::Create("Label", &go->transform());
  label->AddComponent<RectTransform>()->Place({0.5f, 1}, {0, -50}, {200, 40});
  auto* text = label->AddComponent<Text>();
  text->text = "Hi";
  text->fontSize = 20;
  text->outline = true;
  text->outlineWidth = 1.5f;
  RenderModel::Build(list);
  ASSERT_EQ(list.commands.size(), 1u);
  const DrawCommand& c = list.commands[0];
  EXPECT_NEAR(c.fontPixels, 40, 0.01f);
  EXPECT_NEAR(c.outlinePixels, 3, 0.01f);
  // The label is anchored to the middle of the top edge: 200 units become 400 pixels, half of them
  // left of x = 540.
  EXPECT_NEAR(c.dest.x, 540 - 200, 0.01f);
  EXPECT_NEAR(c.dest.y, 1920 - 100 - 80, 0.01f);  // pivot at the top, 40 units tall
  EXPECT_NEAR(c.dest.width, 400, 0.01f);
}

// With fitInside the scale is the smaller of width / 540 and height / 960; without it, their
// geometric mean. For 1080 × 2400 the ratios are 2 and 2.5, giving 2 or √5 ≈ 2.2361. At the
// blended scale the reference box would be about 1207 pixels wide on a 1080 screen.
TEST_F(DrawListTest, AFittingCanvasKeepsItsWholeReferenceBoxOnAnyScreen) {
  auto* canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
  canvas->referenceResolution = {540, 960};
  struct Case {
    int w, h;
    float fit, blended;
  };
  // Tall phones are held by the width, square and wide windows by the height; the blend overflows both.
  for (const Case& c : {Case{1080, 1920, 2, 2}, Case{1080, 2400, 2, 2.2361f}, Case{1000, 1000, 1.0417f, 1.3889f}}) {
    Screen::SetResolution(c.w, c.h);
    canvas->fitInside = false;
    EXPECT_NEAR(canvas->scaleFactor(), c.blended, 1e-3) << c.w << "x" << c.h;
    canvas->fitInside = true;
    EXPECT_NEAR(canvas->scaleFactor(), c.fit, 1e-3) << c.w << "x" << c.h;
  }
}

// A world-space canvas has no place above the world: its order 5 is compared with the pictures'
// orders, so its text lands between 4 and 6.
TEST_F(DrawListTest, WorldSpaceCanvasSortsAmongPictures) {
  GameObject* go = GameObject::Create("CanvasScore");
  auto* canvas = go->AddComponent<Canvas>();
  canvas->renderMode = RenderMode::WorldSpace;
  canvas->sortingOrder = 5;
  go->transform().SetLocalScale({0.01f, 0.01f, 1});  // a canvas unit is a hundredth of a world unit
  GameObject* score = GameObject::Create("score", &go->transform());
  score->AddComponent<RectTransform>()->sizeDelta = {100, 50};
  score->AddComponent<Text>()->text = "60";
  score->transform().SetPosition({1, 1, 0});
  Picture("under", {0, 0, 0}, 4);
  Picture("over", {0, 0, 0}, 6);
  EXPECT_EQ(Names(), (std::vector<std::string>{"under", "text:60", "over"}));
  // 100 × 50 canvas units at 0.01: 1 × 0.5 world units around (1, 1), so 100 × 50 px at (370, 580).
  const DrawCommand& t = list.commands[1];
  EXPECT_NEAR(t.dest.x, 320, 0.01f);
  EXPECT_NEAR(t.dest.y, 555, 0.01f);
  EXPECT_NEAR(t.dest.width, 100, 0.01f);
}

// Area of a fan polygon (shoelace).
float Area(const DrawCommand& c) {
  float a = 0;
  for (int i = 0; i < c.vertexCount; ++i) {
    // The modulo joins the last vertex back to the first; without that closing edge the sum would
    // not be the area.
    const Vec2 p = c.vertices[i].position, q = c.vertices[(i + 1) % c.vertexCount].position;
    a += p.x * q.y - q.x * p.y;
  }
  // The sign of the sum depends on the winding, and the radial cases below fill in both
  // directions.
  return std::abs(a) / 2;
}

// Straight fills must cut the rectangle and the texture together, or the picture would be squeezed
// instead of revealed. For a 200 pixel bar at 0.25, origin 0 keeps x from 100 to 150 and origin 1
// keeps 250 to 300, with the matching quarter of the texture. In the vertical cases the lower half
// of the bar takes uv y from 0.5 to 1, so uv y runs downwards from the top.
TEST_F(DrawListTest, FilledImagesShowTheirShare) {
  GameObject* go = GameObject::Create("Canvas");
  go->AddComponent<Canvas>()->referenceResolution = {540, 960};
  GameObject* bar = GameObject::Create("Bar", &go->transform());
  bar->AddComponent<RectTransform>()->Place({0, 0}, {100, 100}, {200, 50});
  auto* img = bar->AddComponent<Image>();
  img->sprite = Square("bar");
  img->type = Image::Type::Filled;

  struct Case {
    Image::FillMethod method;
    int origin;
    float amount;
    bool clockwise;
    Rect dest;     // expected for the straight fills
    Rect uv;
  } straight[] = {
      {Image::FillMethod::Horizontal, 0, 0.25f, true, {100, 100, 50, 50}, {0, 0, 0.25f, 1}},
      {Image::FillMethod::Horizontal, 1, 0.25f, true, {250, 100, 50, 50}, {0.75f, 0, 0.25f, 1}},
      {Image::FillMethod::Vertical, 0, 0.5f, true, {100, 100, 200, 25}, {0, 0.5f, 1, 0.5f}},
      {Image::FillMethod::Vertical, 1, 0.5f, true, {100, 125, 200, 25}, {0, 0, 1, 0.5f}},
  };
  for (const Case& k : straight) {
    img->fillMethod = k.method;
    img->fillOrigin = k.origin;
    img->fillAmount = k.amount;
    RenderModel::Build(list);
    ASSERT_EQ(list.commands.size(), 1u);
    const DrawCommand& c = list.commands[0];
    EXPECT_NEAR(c.dest.x, k.dest.x, 0.01f);
    EXPECT_NEAR(c.dest.y, k.dest.y, 0.01f);
    EXPECT_NEAR(c.dest.width, k.dest.width, 0.01f);
    EXPECT_NEAR(c.dest.height, k.dest.height, 0.01f);
    EXPECT_NEAR(c.uvRect.x, k.uv.x, 1e-4f);
    EXPECT_NEAR(c.uvRect.y, k.uv.y, 1e-4f);
    EXPECT_NEAR(c.uvRect.width, k.uv.width, 1e-4f);
  }

  img->fillMethod = Image::FillMethod::Radial360;
  // The bar becomes square because a share of the angle is close to the same share of the area
  // only there. The division by 100 × 100 below relies on this size: amount 0.25 should cover
  // about 2500 pixels.
  bar->GetComponent<RectTransform>()->sizeDelta = {100, 100};
  for (float amount : {0.1f, 0.25f, 0.5f, 0.8f, 0.99f})
    for (int origin = 0; origin < 4; ++origin)
      for (bool cw : {true, false}) {
        img->fillAmount = amount;
        img->fillOrigin = origin;
        img->fillClockwise = cw;
        RenderModel::Build(list);
        ASSERT_EQ(list.commands.size(), 1u);
        const DrawCommand& c = list.commands[0];
        ASSERT_LE(c.vertexCount, 8);
        // The swept share of the square is close to the fill amount (exact on the diagonals).
        EXPECT_NEAR(Area(c) / (100.0f * 100.0f), amount, 0.09f) << amount << " " << origin << " " << cw;
      }
  // An empty fill yields no command at all, not one with zero area.
  img->fillAmount = 0;
  EXPECT_TRUE(Names().empty());
}

// One burst of 7 at time 0 with a lifetime of 1 second: all are alive after the first frame and
// still alive half a second later, so the count must stay 7 while alpha falls and red stays at 1.
// No sprite is set, so the built-in dot is drawn.
TEST_F(DrawListTest, ParticlesAreDrawnAndFade) {
  GameObject* go = GameObject::Create("Firework");
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->startColor = Color{1, 0, 0, 1};
  ps->bursts = {{0, 7}};
  ps->startLifetime = 1;
  StepFrames(1);
  RenderModel::Build(list);
  ASSERT_EQ(list.commands.size(), 7u);
  EXPECT_EQ(list.commands[0].sprite->name, "builtin/dot");
  // Copied by value, because the next Build replaces the command it came from.
  const float alpha = list.commands[0].color.a;
  StepSeconds(0.5);
  RenderModel::Build(list);
  ASSERT_EQ(list.commands.size(), 7u);
  EXPECT_LT(list.commands[0].color.a, alpha);
  EXPECT_EQ(list.commands[0].color.r, 1);
}

}  // namespace
