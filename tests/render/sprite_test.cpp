// Loading pictures by resource name, and particle systems.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/GameObject.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Random.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Sprite.h"
#include "support/EngineTest.h"

namespace {
using namespace engine;
using namespace render;
namespace fs = std::filesystem;

// Checks sprites loaded by resource name, then particle systems run on stepped game time. The
// loading tests write small files into a temporary resource root and look at the sprite that comes
// back, or at the null result and the logged message. The cache is emptied whenever the root
// changes, since the tests share one process and a cached picture could outlive its file. The
// particle tests let a system start by itself and count or measure its particles after known
// times.
class SpriteLoadTest : public quince::test::EngineTest {
 protected:
  void SetUp() override {
    // Read before the root is replaced, so that TearDown can put it back.
    saved = Paths::ResourceRoot();
    // The process id keeps test programs running at the same time out of each other's folder.
    // Tests within one process reuse the name, one after another.
    root = fs::temp_directory_path() / ("quince-sprites-" + std::to_string(::getpid()));
    fs::create_directories(root / "Sprites");
    Paths::SetResourceRoot(root);
    Sprites::ClearCache();
  }
  void TearDown() override {
    Paths::SetResourceRoot(saved);
    Sprites::ClearCache();
    fs::remove_all(root);
  }
  // The stream is a temporary, so the file is flushed and closed by the end of the statement and
  // can be loaded at once. Binary mode and the string's own length keep zero bytes, as in the PNG
  // header. Folders are not created here.
  void Write(const std::string& rel, const std::string& bytes) {
    std::ofstream(root / rel, std::ios::binary) << bytes;
  }
  fs::path saved, root;
};

TEST_F(SpriteLoadTest, SizesComeFromTheFileAndPixelsPerUnit) {
  Write("Sprites/item_0.svg", "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"\n  viewBox=\"0 0 100 120\">");
  // There is no viewBox here, so the size comes from width and height, with a px suffix and either
  // kind of quote: 240 / 200 = 1.2 units and 60 / 200 = 0.3.
  Write("Sprites/cell.svg", "<svg width=\"240px\" height='60'></svg>");
  // A PNG header is all the size needs: 3 × 5 pixels.
  Write("Sprites/pic.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x03\0\0\0\x05", 24));
  struct Case {
    const char* name;
    float ppu;
    Vec2 pixels, units;
  } cases[] = {
      {"Sprites/item_0", 100, {100, 120}, {1, 1.2f}},
      {"Sprites/cell", 200, {240, 60}, {1.2f, 0.3f}},
      {"Sprites/pic", 100, {3, 5}, {0.03f, 0.05f}},
      {"Sprites/pic.png", 100, {3, 5}, {0.03f, 0.05f}},
  };
  for (const Case& c : cases) {
    SpritePtr s = Sprites::Load(c.name, c.ppu);
    ASSERT_TRUE(s) << c.name;
    // The sprite keeps the name as it was asked for, so pic and pic.png differ here though they
    // read the same file.
    EXPECT_EQ(s->name, c.name);
    EXPECT_EQ(s->textureSize, c.pixels);
    EXPECT_NEAR(s->size().x, c.units.x, 1e-5f);
    EXPECT_NEAR(s->size().y, c.units.y, 1e-5f);
  }
  EXPECT_EQ(Sprites::Load("Sprites/item_0"), Sprites::Load("Sprites/item_0"));  // cached
  EXPECT_TRUE(Sprites::Load("Sprites/item_0")->isVector());
}

TEST_F(SpriteLoadTest, BadNamesAndFilesAreErrorsNotCrashes) {
  // A percentage is no size in pixels, so without a viewBox this picture has none.
  Write("Sprites/nobox.svg", "<svg width=\"50%\" height=\"10\">");
  Write("Sprites/badbox.svg", "<svg viewBox=\"0 0 -5 x\">");
  Write("Sprites/fake.png", "GIF89a not a png at all....");
  Write("Sprites/text.svg", "hello");
  struct Case {
    const char* name;
    const char* logged;
  } cases[] = {
      {"Sprites/missing", "not found"},
      {"Sprites/nobox", "no viewBox"},
      {"Sprites/badbox", "bad viewBox"},
      {"Sprites/fake", "not a PNG"},
      {"Sprites/text", "no <svg>"},
      {"../etc/passwd", "inside Resources"},
  };
  for (const Case& c : cases) {
    // Emptied per case, so that a message from an earlier case cannot satisfy this one.
    Debug::Clear();
    EXPECT_EQ(Sprites::Load(c.name), nullptr) << c.name;
    EXPECT_TRUE(LogContains(c.logged)) << c.name;
  }
  // 2 × 2 pixels of 4 bytes need 16 bytes; one too few is refused.
  EXPECT_EQ(Sprites::FromPixels("short", 2, 2, std::vector<std::uint8_t>(15)), nullptr);
}

TEST_F(SpriteLoadTest, RegionsShareTheSourceWithTheirOwnRectAndPivot) {
  Write("Sprites/sheet.svg", "<svg viewBox=\"0 0 400 100\"/>");
  SpritePtr sheet = Sprites::Load("Sprites/sheet");
  // The size follows the region's own rect and scale, 100 px / 50 = 2 units, while textureSize
  // stays that of the whole 400 × 100 sheet.
  SpritePtr part = Sprites::Region("Sprites/sheet_1", sheet, {100, 0, 100, 100}, {0.5f, 0}, 50);
  ASSERT_TRUE(part);
  EXPECT_EQ(part->file, sheet->file);
  EXPECT_EQ(part->textureSize, sheet->textureSize);
  EXPECT_EQ(part->size(), Vec2(2, 2));
  EXPECT_EQ(part->pivot, Vec2(0.5f, 0));
}

class ParticleTest : public quince::test::EngineTest {};

TEST_F(ParticleTest, BurstsLiveTheirLifetimeAndLoopsRepeat) {
  auto* ps = GameObject::Create("Firework")->AddComponent<ParticleSystem>();
  ps->bursts = {{0, 12}, {0.5f, 3}};
  ps->startLifetime = 0.4f;
  ps->duration = 1;
  // Compared after the bursts have been emitted, to show that they left the game's random sequence
  // where it was.
  const Random::State before = Random::state();
  StepFrames(1);
  EXPECT_EQ(ps->particleCount(), 12);
  StepSeconds(0.5);
  EXPECT_EQ(ps->particleCount(), 3);  // the first burst is gone, the second just out
  // About 1.1 s have passed: the second burst, out at 0.5 s, ended at 0.9 s, and the duration of 1
  // s is over, so the system is no longer alive.
  StepSeconds(0.6);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->IsAlive());
  // Effects draw from their own sequence, never from the game's.
  EXPECT_EQ(Random::state(), before);

  ps->loop = true;
  ps->Play();
  // Just past the 1 s duration, so the new pass has begun and its 12 particles are about 0.05 s
  // old.
  StepSeconds(1.05);
  EXPECT_GE(ps->particleCount(), 12);  // the second pass burst again
  ps->Stop(true);
  EXPECT_EQ(ps->particleCount(), 0);
  ps->maxParticles = 5;
  // Asks for far more than maxParticles allows; the count stops at the limit.
  ps->Emit(50);
  EXPECT_EQ(ps->particleCount(), 5);
}

TEST_F(ParticleTest, ParticlesMoveOutAndFallWithGravity) {
  GameObject* go = GameObject::Create("Sparks");
  go->transform().SetPosition({3, 4, 0});
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->bursts = {{0, 20}};
  ps->startSpeed = 2;
  ps->startSpeedSpread = 0;
  ps->gravity = 10;
  StepFrames(1);
  StepSeconds(0.5);
  float meanY = 0;
  for (const auto& p : ps->particles()) {
    // Speed 2 for 0.5 s gives 1 unit of travel, and gravity adds a fall of about ½ × 10 × 0.5² =
    // 1.25, which the wide tolerance has to take in.
    EXPECT_NEAR((p.position - Vec3{3, 4, 0}).xy().Magnitude(), 1.0f, 1.3f);
    meanY += p.position.y / ps->particleCount();
  }
  EXPECT_LT(meanY, 4 - 0.5f);  // 10 units/s² for half a second pulls them well down
  // Time scale 0 freezes them like every game-time thing.
  const auto frozen = ps->particles()[0].position;
  Time::SetTimeScale(0);
  StepFrames(5);
  EXPECT_EQ(ps->particles()[0].position, frozen);
}

}  // namespace
