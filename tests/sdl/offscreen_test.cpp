// Off-screen pictures: what the software renderer draws, its caches, and saving PNGs.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/engine/Assets.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Paths.h"
#include "platform/render/Canvas.h"
#include "platform/render/Fonts.h"
#include "platform/render/Graphic.h"
#include "platform/render/RectTransform.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/sdl/Offscreen.h"
#include "platform/engine/Screen.h"
#include "support/EngineTest.h"

namespace {
using namespace engine;
using namespace render;
namespace fs = std::filesystem;

// An opaque square of 100 × 100 RGBA pixels, which is one world unit, and so 100 screen pixels
// under this fixture's camera.
SpritePtr Solid(const std::string& name, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  std::vector<std::uint8_t> px(100 * 100 * 4);
  for (std::size_t i = 0; i < px.size(); i += 4) px[i] = r, px[i + 1] = g, px[i + 2] = b, px[i + 3] = 255;
  return Sprites::FromPixels(name, 100, 100, std::move(px));
}

// Renders small scenes into a 270 × 480 picture and checks single pixels. Each test gets a
// resource folder of its own with the fonts and one vector disc, plus a camera whose centre falls
// on pixel (135, 240); tests add objects with Put, call Render on `shot` and read colours with
// PixelAt.
class OffscreenTest : public quince::test::EngineTest {
 protected:
  void SetUp() override {
    savedRoot = Paths::ResourceRoot();
    // The process id keeps test processes that run side by side out of each other's folder.
    root = fs::temp_directory_path() / ("quince-offscreen-" + std::to_string(::getpid()));
    fs::create_directories(root / "Sprites");
    fs::create_directories(root / "Fonts");
    for (const char* font : {"Fonts/DejaVuSans.ttf", "Fonts/DejaVuSans-Bold.ttf", "Fonts/Quicksand-Bold.ttf"})
      std::ofstream(root / font, std::ios::binary) << Assets::Read(font).value();  // the labels' own, from the pack
    std::ofstream(root / "Sprites" / "disc.svg")
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">"
           "<circle cx=\"50\" cy=\"50\" r=\"50\" fill=\"#0000ff\"/></svg>";
    Paths::SetResourceRoot(root);
    // The cache outlives a test, so a picture loaded from another root could otherwise answer for
    // the same name.
    Sprites::ClearCache();
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 0, -15});
    auto* c = cam->AddComponent<Camera>();
    c->orthographicSize = 2.4f;  // 480 px tall: 100 px a unit
    // The colour the tests take to mean that nothing was drawn here.
    c->backgroundColor = Color::FromRGBA8(10, 20, 30);
  }
  void TearDown() override {
    // The root is switched back before the folder is deleted, so it never names a folder that is
    // gone.
    Paths::SetResourceRoot(savedRoot);
    Sprites::ClearCache();
    fs::remove_all(root);
    Screen::SetResolution(540, 960);
  }
  // Accepts a null sprite, as a failed load gives. The name is read before the sprite is moved
  // into the renderer.
  SpriteRenderer* Put(SpritePtr s, Vec3 at, float scale = 1) {
    GameObject* go = GameObject::Create(s ? s->name : "none");
    go->transform().SetPosition(at);
    go->transform().SetLocalScale({scale, scale, 1});
    auto* r = go->AddComponent<SpriteRenderer>();
    r->sprite = std::move(s);
    return r;
  }
  // Compares channel by channel and ignores alpha. The default tolerance takes up rounding in
  // blending and scaling; 0 asks for an exact match.
  static bool Near(SDL_Color c, int r, int g, int b, int tol = 8) {
    return std::abs(c.r - r) <= tol && std::abs(c.g - g) <= tol && std::abs(c.b - b) <= tol;
  }
  fs::path savedRoot, root;
  sdl::OffscreenRenderer shot{270, 480};
};

TEST_F(OffscreenTest, PicturesAndVectorArtLandWhereTheyShould) {
  ASSERT_TRUE(shot.ok()) << shot.error();
  Put(Solid("red", 255, 0, 0), {0, 0, 0});
  // World y points up and pixel rows count down: 1.5 units up is row 240 - 150 = 90, and the
  // tinted square below lands on row 390.
  Put(Sprites::Load("Sprites/disc"), {0, 1.5f, 0});
  SpriteRenderer* tinted = Put(Solid("white", 255, 255, 255), {0, -1.5f, 0});
  // The tint multiplies the white to pure green; at half alpha over (10, 20, 30) that gives about
  // (5, 138, 15).
  tinted->color = Color{0, 1, 0, 0.5f};
  shot.Render();
  EXPECT_TRUE(Near(shot.PixelAt(135, 240), 255, 0, 0));     // centre: the red square
  // The square reaches 50 pixels from the centre, so 45 is inside it and 55 is outside.
  EXPECT_TRUE(Near(shot.PixelAt(135 + 45, 240), 255, 0, 0));
  EXPECT_TRUE(Near(shot.PixelAt(135 + 55, 240), 10, 20, 30));  // just outside it
  EXPECT_TRUE(Near(shot.PixelAt(5, 5), 10, 20, 30));
  EXPECT_TRUE(Near(shot.PixelAt(135, 90), 0, 0, 255));     // the disc's middle, 1.5 units up
  EXPECT_TRUE(Near(shot.PixelAt(135 - 48, 90 - 48), 10, 20, 30));  // its box's corner is outside the circle
  EXPECT_TRUE(Near(shot.PixelAt(135, 390), 5, 138, 15, 10));  // half green over the background
}

TEST_F(OffscreenTest, TurnedPicturesTurnAboutTheirPivot) {
  std::vector<std::uint8_t> px(200 * 100 * 4, 255);  // 2 × 1 units of white
  // `tall` says whether the bar stands upright at that angle, and so which of the two probes hits
  // it.
  struct Case {
    float degrees;
    bool tall;
  } cases[] = {{0, false}, {90, true}, {180, false}, {270, true}, {-90, true}};
  SpriteRenderer* r = Put(Sprites::FromPixels("bar", 200, 100, px), {0, 0, 0});
  for (const Case& c : cases) {
    r->transform().SetLocalRotation(c.degrees);
    shot.Render();
    EXPECT_TRUE(Near(shot.PixelAt(135, 240), 255, 255, 255)) << c.degrees;
    // The bar reaches 100 pixels along its length and 50 across it. A probe 80 pixels out is
    // therefore white in one direction and background in the other.
    EXPECT_EQ(Near(shot.PixelAt(135, 240 + 80), 255, 255, 255), c.tall) << c.degrees;
    EXPECT_EQ(Near(shot.PixelAt(135 + 80, 240), 255, 255, 255), !c.tall) << c.degrees;
  }
  // 45°: the corners of the upright box are background, the centre line's ends are not.
  r->transform().SetLocalRotation(45);
  // Both probes are about 85 pixels from the centre: within the 100 along the bar, beyond the 50
  // across it. Had the bar turned the other way, the two would swap.
  shot.Render();
  EXPECT_TRUE(Near(shot.PixelAt(135 + 60, 240 - 60), 255, 255, 255));  // up-right along the bar (screen y down)
  EXPECT_TRUE(Near(shot.PixelAt(135 + 60, 240 + 60), 10, 20, 30));
}

// A sliced panel's nine parts meet on whole pixels at scales that are not: no background shows
// through between them (a seam), along the middle row and column.
TEST_F(OffscreenTest, SlicedPanelsHaveNoSeamsAtAnyScale) {
  GameObject* canvasObj = GameObject::Create("Canvas");
  auto* canvas = canvasObj->AddComponent<Canvas>();
  GameObject* panel = GameObject::Create("Panel", &canvasObj->transform());
  auto* img = panel->AddComponent<Image>();
  img->sprite = Solid("panel", 200, 100, 50);
  img->type = Image::Type::Sliced;
  img->sliceBorder = 20;
  RectTransform* rt = img->rectTransform();
  // Fractional offset and size, so the panel's edges miss whole pixels even at scale 1.
  rt->Place({0.5f, 0.5f}, {3.3f, -7.1f}, {100.3f, 60.7f});
  for (float scale : {1.0f, 1.35f, 1.5f, 0.77f, 2.2f}) {
    // Dividing the 270 × 480 picture's size by the scale sets the canvas's scale: at 1.5 the
    // reference is 180 × 320 and one canvas unit covers 1.5 pixels.
    canvas->referenceResolution = {270 / scale, 480 / scale};
    shot.Render();
    const Rect r = rt->screenRect();
    // The rectangle counts y from the bottom and PixelAt from the top, so the rectangle's upper
    // edge becomes the smaller row.
    const int top = 480 - static_cast<int>(std::lround(r.y + r.height)), bottom = 480 - static_cast<int>(std::lround(r.y));
    const int left = static_cast<int>(std::lround(r.x)), right = static_cast<int>(std::lround(r.x + r.width));
    const int midX = (left + right) / 2, midY = (top + bottom) / 2;
    int seams = 0;
    // Starts and stops a pixel inside the panel, so its outer edge isn't taken for a seam. The
    // middle row crosses the two upright joins, the middle column the two level ones.
    for (int x = left + 1; x < right - 1; ++x) seams += !Near(shot.PixelAt(x, midY), 200, 100, 50, 2);
    for (int y = top + 1; y < bottom - 1; ++y) seams += !Near(shot.PixelAt(midX, y), 200, 100, 50, 2);
    EXPECT_EQ(seams, 0) << "scale " << scale;
  }
}

// Frames that start from the kept picture of their unchanged first commands look exactly like
// frames drawn from nothing, whatever changed after the picture was kept.
TEST_F(OffscreenTest, AKeptPictureOfUnchangedCommandsLooksAsDrawnAfresh) {
  std::vector<SpriteRenderer*> pictures;
  for (int i = 0; i < 10; ++i) {
    // Squares 40 pixels wide, each 20 to the right of and 30 above the last, so neighbours overlap
    // and a wrong drawing order would change pixels.
    pictures.push_back(Put(Solid("p" + std::to_string(i), 20 * i, 200 - 15 * i, 90), {-1.0f + 0.2f * i, 0.3f * i - 1, 0}, 0.4f));
    pictures.back()->sortingOrder = i;
  }
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>()->referenceResolution = {270, 480};
  GameObject* labelObj = GameObject::Create("Label", &canvas->transform());
  labelObj->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {200, 40});
  auto* label = labelObj->AddComponent<Text>();
  label->text = "Score 10";
  label->color = Color::White();
  // Each change touches another place in the drawing order, and so leaves a different number of
  // first commands unchanged. They aren't undone: a later round starts from the scene the earlier
  // ones left.
  struct Change {
    const char* what;
    std::function<void()> make;
  } changes[] = {
      {"nothing", [] {}},
      {"the last picture's colour", [&] { pictures[9]->color = Color{1, 0.5f, 0.5f, 1}; }},
      {"a middle picture's place", [&] { pictures[5]->transform().Translate({0.013f, 0, 0}); }},
      {"the first picture's colour", [&] { pictures[0]->color = Color{0.2f, 0.9f, 0.9f, 0.8f}; }},
      {"the label's text only", [&] { label->text = "Score 11"; }},
  };
  // Whole frames, which start from the kept picture (frames drawn from their damage have their own test).
  shot.drawer().drawDamageOnly = false;
  for (const Change& change : changes) {
    // Unchanged frames give the drawer time to keep its picture; the check after them proves it is
    // in use, as the comparison would otherwise pass without testing it.
    for (int i = 0; i < 4; ++i) shot.Render();
    EXPECT_GT(shot.drawer().commandsFromLayer(), 0u) << change.what;
    change.make();
    shot.Render();
    // A new renderer has nothing kept, so it draws the same scene from its first command.
    sdl::OffscreenRenderer fresh(270, 480);
    fresh.Render();
    int differ = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 270; ++x) differ += !Near(shot.PixelAt(x, y), fresh.PixelAt(x, y).r, fresh.PixelAt(x, y).g, fresh.PixelAt(x, y).b, 0);
    EXPECT_EQ(differ, 0) << "after changing " << change.what;
  }
}

// A scaled copy is drawn from a stretch the renderer keeps: its pixels must be those SDL's own
// scaled copy gives (a window's first frame and the gallery's pictures were drawn by SDL).
TEST_F(OffscreenTest, AScaledCopyHasThePixelsOfSdlsOwn) {
  std::vector<std::uint8_t> rgba(40 * 44 * 4);
  // A fixed seed gives the same noise in each run. The top byte is taken because the low bits of
  // such a generator repeat quickly.
  std::uint32_t seed = 7;
  for (std::uint8_t& b : rgba) b = static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
  // Steps through the alpha bytes four pixels at a time: one pixel is made opaque and the one
  // after it clear.
  for (std::size_t i = 3; i < rgba.size(); i += 16) rgba[i] = 255, rgba[i + 4] = 0;  // opaque and clear pixels too
  const SpritePtr picture = Sprites::FromPixels("noise", 40, 44, rgba);
  // The renderer keeps pictures as ARGB: SDL drew them from textures of that layout.
  SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), 40, 44, 32, 160, SDL_PIXELFORMAT_RGBA32);
  // The converted surface has pixels of its own. `view` only borrowed those of `rgba`, so it can
  // be freed straight after.
  SDL_Surface* pixels = SDL_ConvertSurfaceFormat(view, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(view);
  // The places and sizes are fractional, to bring out differences in rounding and filtering; the
  // tints cover plain, see-through and coloured copies.
  struct Case {
    Rect dest;  // list pixels, origin lower-left
    Color tint;
  } cases[] = {
      {{30.3f, 200.6f, 52.7f, 61.2f}, Color::White()},
      {{101.5f, 50.2f, 33.1f, 35.9f}, Color{1, 1, 1, 0.45f}},
      {{-10.4f, 300.1f, 47.0f, 30.6f}, Color{0.9f, 0.3f, 0.6f, 1}},  // over the left edge: SDL clips it its way
  };
  for (const Case& k : cases) {
    // The list is built by hand, without scene or camera, so that the numbers given to both
    // renderers are known exactly.
    render::DrawList list;
    list.width = 270, list.height = 480;
    list.background = Color::FromRGBA8(10, 20, 30);
    render::DrawCommand c;
    // A bare pointer: `picture` has to outlive the drawing.
    c.sprite = picture.get();
    c.color = k.tint;
    c.axisAligned = true;
    c.dest = k.dest;
    c.uvRect = {0, 0, 1, 1};
    c.texturePixels = {40, 44};
    list.commands.push_back(c);
    shot.drawer().Draw(list, SDL_Rect{0, 0, 270, 480});

    SDL_Surface* expected = SDL_CreateRGBSurfaceWithFormat(0, 270, 480, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdlOwn = SDL_CreateSoftwareRenderer(expected);
    SDL_SetRenderDrawColor(sdlOwn, 10, 20, 30, 255);
    SDL_RenderClear(sdlOwn);
    SDL_Texture* tex = SDL_CreateTextureFromSurface(sdlOwn, pixels);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    // The tint as SDL takes it, for example 0.45 × 255 = 114.75, rounded to 115.
    auto byte = [](float v) { return static_cast<Uint8>(std::lround(v * 255)); };
    SDL_SetTextureColorMod(tex, byte(k.tint.r), byte(k.tint.g), byte(k.tint.b));
    SDL_SetTextureAlphaMod(tex, byte(k.tint.a));
    // SDL counts y from the top. In the first case 480 - (200.6 + 61.2) = 218.2 gives row 218 and
    // x 30.3 gives 30; the corner is rounded, the size is not.
    const SDL_FRect dst{std::round(k.dest.x), std::round(480 - (k.dest.y + k.dest.height)), k.dest.width, k.dest.height};
    SDL_RenderCopyF(sdlOwn, tex, nullptr, &dst);
    // SDL may hold drawing commands back in a batch; presenting carries them out before the
    // surface is read.
    SDL_RenderPresent(sdlOwn);
    int differ = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 270; ++x) {
        const SDL_Color got = shot.PixelAt(x, y);
        Uint8 r, g, b;
        // Rows are found by the pitch in bytes, as a surface's rows may be longer than its width.
        SDL_GetRGB(reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(expected->pixels) + y * expected->pitch)[x],
                   expected->format, &r, &g, &b);
        differ += got.r != r || got.g != g || got.b != b;
      }
    EXPECT_EQ(differ, 0) << "at " << k.dest.x << "," << k.dest.y;
    SDL_DestroyTexture(tex);
    // The renderer draws into `expected`, so it is destroyed before that surface is freed.
    SDL_DestroyRenderer(sdlOwn);
    SDL_FreeSurface(expected);
  }
  SDL_FreeSurface(pixels);
}

TEST_F(OffscreenTest, VectorsRasteriseOncePerSizeAndLabelsOncePerText) {
  SpriteRenderer* disc = Put(Sprites::Load("Sprites/disc"), {0, 0, 0});
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>()->referenceResolution = {270, 480};
  GameObject* labelObj = GameObject::Create("Label", &canvas->transform());
  labelObj->AddComponent<RectTransform>()->Place({0.5f, 1}, {0, -20}, {260, 40});
  auto* label = labelObj->AddComponent<Text>();
  label->text = "Score 10";
  label->color = Color::White();
  label->alignment = TextAnchor::MiddleCenter;
  for (int i = 0; i < 3; ++i) shot.Render();
  // A reference, so the later checks see the counters as they stand after further frames.
  const auto& st = shot.drawer().stats();
  EXPECT_EQ(st.rasterised, 1);
  EXPECT_EQ(st.textRendered, 1);
  // The label drew light pixels in its box and none outside.
  int lit = 0;
  for (int x = 5; x < 265; ++x)
    for (int y = 5; y < 35; ++y) lit += shot.PixelAt(x, y).r > 200;
  EXPECT_GT(lit, 50);
  // A new text and a new size in one frame: each counter must rise by exactly one.
  label->text = "Score 20";
  disc->transform().SetLocalScale({2, 2, 1});
  shot.Render();
  EXPECT_EQ(st.rasterised, 2);
  EXPECT_EQ(st.textRendered, 2);
  // The radius was 50 pixels and is now 100, so this point is blue only at the new size.
  EXPECT_TRUE(Near(shot.PixelAt(135 + 90, 240), 0, 0, 255));  // twice the size now

  // Past the per-frame budget a cached size stands in (stretched) until a later frame.
  shot.drawer().rasterBudgetPerFrame = 0;
  disc->transform().SetLocalScale({1.5f, 1.5f, 1});
  // The disc's radius is now 75 pixels. The probe at 70 is blue although nothing was rasterised,
  // so a kept size was stretched.
  shot.Render();
  EXPECT_EQ(st.rasterised, 2);
  EXPECT_TRUE(Near(shot.PixelAt(135 + 70, 240), 0, 0, 255));
}

TEST_F(OffscreenTest, BestFitShrinksALabelIntoItsBox) {
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>()->referenceResolution = {270, 480};
  GameObject* labelObj = GameObject::Create("Label", &canvas->transform());
  labelObj->AddComponent<RectTransform>()->Place({0, 1}, {10, -10}, {120, 20});  // top-left, 120 × 20 px
  auto* label = labelObj->AddComponent<Text>();
  label->text = "A label far too long for its box";
  label->color = Color::White();
  label->fontSize = 40;
  // Without wrapping the text runs on to the right, past the box's 120 pixels.
  label->wrap = false;
  // Returns the light pixels outside the box first and those inside second. The box covers 10 to
  // 130 across and 10 to 30 down, widened here by a pixel for soft edges.
  auto litOutside = [&] {
    int out = 0, in = 0;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 270; ++x) {
        const bool inside = x >= 9 && x <= 131 && y >= 9 && y <= 31;
        (inside ? in : out) += shot.PixelAt(x, y).r > 128;
      }
    return std::make_pair(out, in);
  };
  shot.Render();
  EXPECT_GT(litOutside().first, 100);  // at 40 px it spills far out
  label->bestFit = true;
  label->minFontSize = 4;
  shot.Render();
  const auto [out, in] = litOutside();
  EXPECT_EQ(out, 0);
  // Guards against a label that stays in its box by drawing nothing.
  EXPECT_GT(in, 30);
}

TEST_F(OffscreenTest, AMissingFontOrPictureIsLoggedOnceAndDrawsNothing) {
  // The font path is shared by the whole process, so it is kept here and put back before the test
  // ends.
  const std::string font = Fonts::path();
  Fonts::SetPath((root / "none.ttf").string());
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>();
  GameObject* labelObj = GameObject::Create("Label", &canvas->transform());
  labelObj->AddComponent<RectTransform>()->FillParent();
  labelObj->AddComponent<Text>()->text = "hello";
  // Cut off in the middle of an attribute, so it can't be read as a picture.
  std::ofstream(root / "Sprites" / "broken.svg") << "<svg viewBox=\"0 0 10 10\"><circle r=";
  auto broken = Sprites::Load("Sprites/broken");
  Put(broken, {0, 0, 0});
  shot.Render();
  // The second frame meets the same missing font; a message for each frame would make the count 2.
  shot.Render();
  Fonts::SetPath(font);
  int fontErrors = 0;
  for (const auto& l : Debug::Lines()) fontErrors += l.error && l.text.find("none.ttf") != std::string::npos;
  EXPECT_EQ(fontErrors, 1);
  // The label and the broken picture would both cover this pixel, so background here means that
  // neither left a mark.
  EXPECT_TRUE(Near(shot.PixelAt(135, 240), 10, 20, 30));
  // With the font back the label draws again.
  shot.Render();
  // The two failed frames didn't count as rendered text; this is the first that does.
  EXPECT_EQ(shot.drawer().stats().textRendered, 1);
}

TEST_F(OffscreenTest, PngsAreWrittenWholeOrNotAtAll) {
  Put(Solid("red", 255, 0, 0), {0, 0, 0});
  shot.Render();
  const fs::path file = root / "shot.png";
  std::string error;
  ASSERT_TRUE(shot.SavePng(file, error)) << error;
  SDL_Surface* back = IMG_Load(file.string().c_str());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->w, 270);
  EXPECT_EQ(back->h, 480);
  SDL_FreeSurface(back);
  // The picture is written beside its target and then renamed, so a finished save leaves no
  // temporary file.
  EXPECT_FALSE(fs::exists(file.string() + ".tmp"));

  EXPECT_FALSE(shot.SavePng(root / "no" / "such" / "dir.png", error));
  EXPECT_NE(error.find("does not exist"), std::string::npos);
  fs::create_directories(root / "taken.png");  // a folder in the way: the rename fails
  EXPECT_FALSE(shot.SavePng(root / "taken.png", error));
  // A failed rename has to clean up its temporary file as well.
  EXPECT_FALSE(fs::exists(root / "taken.png.tmp"));
}

// The rows are compressed in strips on several threads: every pixel must come back, whatever the
// size (one strip, a few, the most, rows left over).
TEST_F(OffscreenTest, PngsKeepEveryPixelWhateverTheSize) {
  std::uint32_t noise = 12345;
  for (const auto& [w, h] : {std::pair{1, 1}, {7, 63}, {33, 130}, {301, 517}, {64, 2000}}) {
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(picture, nullptr);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        noise = noise * 1664525u + 1013904223u;  // stripes and noise: both compressions show
        // Bands of five rows take turns: noise, which hardly compresses, and three repeating
        // colours (0, 0x203040, 0x406080), which compress well.
        const Uint32 c = (y / 5) % 2 ? noise >> 8 : 0x203040u * static_cast<Uint32>(x % 3);
        // The pitch is in bytes, hence the division by 4. The alpha is full throughout, so the
        // colours can come back unchanged.
        static_cast<Uint32*>(picture->pixels)[y * picture->pitch / 4 + x] = 0xff000000u | (c & 0xffffffu);
      }
    // The same name for each size, so from the second round on the save also has to replace an
    // existing picture.
    const fs::path file = root / "noise.png";
    std::string error;
    ASSERT_TRUE(sdl::SavePngAtomically(picture, file, error)) << error;
    SDL_Surface* read = IMG_Load(file.string().c_str());
    ASSERT_NE(read, nullptr) << IMG_GetError();
    // The loader picks a layout to suit the file; converting to ARGB lets whole pixels be compared
    // as one number.
    SDL_Surface* back = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(read);
    ASSERT_EQ(back->w, w);
    ASSERT_EQ(back->h, h);
    int wrong = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        wrong += static_cast<Uint32*>(back->pixels)[y * back->pitch / 4 + x] !=
                 static_cast<Uint32*>(picture->pixels)[y * picture->pitch / 4 + x];
    EXPECT_EQ(wrong, 0) << w << " x " << h;
    SDL_FreeSurface(back);
    SDL_FreeSurface(picture);
  }
}

}  // namespace
