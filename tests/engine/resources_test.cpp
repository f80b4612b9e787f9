/*
 * Checks loading text and JSON by name from a resource folder, and building objects from
 * registered templates. The fixture lays out a small folder tree and points the resource root at
 * it. For templates, RegisterTemplate stores a builder under a path, Load returns a handle for
 * that path, and Instantiate runs the builder and places the result. Registrations outlast an
 * engine reset, so the tests register under paths of their own.
 */
#include <gtest/gtest.h>

#include "engine/temp_dir.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Resources.h"
#include "support/EngineTest.h"

using namespace engine;
using quince::test::TempDir;

namespace {

class ResourcesTest : public quince::test::EngineTest {
 protected:
  ResourcesTest() : oldRoot_(Paths::ResourceRoot()) {
    // Levels/1 exists with both endings, so the test can tell which is tried first.
    root.Put("Resources/Levels/1.txt", "MODE 0\n");
    root.Put("Resources/Levels/1.json", "{\"never\": \"read\"}");
    root.Put("Resources/Targets/Level1.json", "{\"targets\": [{\"kind\": \"jelly\", \"count\": 4}]}");
    root.Put("Resources/Notes/readme.md", "exact name");
    // The stray comma is on the third line of the text, which is the line the error message must
    // name.
    root.Put("Resources/Targets/Broken.json", "{\n  \"targets\": [\n    {\"count\": 4,}\n  ]\n}");
    // Lies one level above the resource root, where "../secret" with .txt added would find it if
    // names could climb out.
    root.Put("secret.txt", "outside the resources");
    Paths::SetResourceRoot(root / "Resources");
  }
  // The root is a setting of the whole process, so it is put back for the tests that follow.
  ~ResourcesTest() override { Paths::SetResourceRoot(oldRoot_); }

  TempDir root;

 private:
  std::filesystem::path oldRoot_;
};

}  // namespace

TEST_F(ResourcesTest, TextByNameTriesTxtThenJsonThenTheExactName) {
  EXPECT_EQ(Resources::LoadText("Levels/1"), "MODE 0\n");
  EXPECT_EQ(Resources::LoadText("Targets/Level1"), "{\"targets\": [{\"kind\": \"jelly\", \"count\": 4}]}");
  EXPECT_EQ(Resources::LoadText("Notes/readme.md"), "exact name");
  EXPECT_EQ(Resources::LoadText("Levels/2"), std::nullopt);
  EXPECT_EQ(Resources::LoadText("Levels"), std::nullopt);  // a folder is not a resource
  // Neither a missing name nor a folder is logged: callers may ask for something that isn't there
  // and get an empty result quietly.
  EXPECT_FALSE(LogContains("Resources"));
}

TEST_F(ResourcesTest, NamesCannotLeaveTheResourcesFolder) {
  // An absolute path without its ending, so that adding .txt would lead to a file that really
  // exists.
  const std::string outside = (root / "secret").string();
  for (const std::string& name : {std::string("../secret"), std::string("Levels/../../secret"),
                                  std::string("Levels\\..\\..\\secret"), outside, std::string("..")}) {
    SCOPED_TRACE(name);
    // Cleared for each name, so a refusal logged for an earlier one can't satisfy the check.
    Debug::Clear();
    EXPECT_EQ(Resources::LoadText(name), std::nullopt);
    EXPECT_EQ(Resources::LoadJson(name), std::nullopt);
    EXPECT_TRUE(LogContains("refused")) << name;
  }
  // Dots inside names are fine.
  EXPECT_TRUE(Resources::IsSafeName("Levels/..hidden/1"));
  EXPECT_TRUE(Resources::IsSafeName("./Levels/1"));
  EXPECT_FALSE(Resources::IsSafeName(""));
}

TEST_F(ResourcesTest, JsonIsParsedAndASyntaxErrorNamesFileAndPosition) {
  auto goals = Resources::LoadJson("Targets/Level1");
  ASSERT_TRUE(goals);
  EXPECT_EQ((*goals)["targets"][0]["count"], 4);

  EXPECT_EQ(Resources::LoadJson("Targets/Broken"), std::nullopt);
  std::string error;
  // Keeps the last error logged, which comes from the failed load just above.
  for (const auto& l : Debug::Lines())
    if (l.error) error = l.text;
  EXPECT_NE(error.find("Broken.json"), std::string::npos) << error;
  EXPECT_NE(error.find("line 3"), std::string::npos) << error;
}

namespace {

// Records what it saw when it woke: the builder's field and the placement.
struct Probe : Behaviour {
  int power = 0;
  // Differs from both the default power of 0 and the built value of 3, so it shows whether Awake
  // ran and when.
  int powerInAwake = -1;
  Vec3 positionInAwake;
  bool enabledSeen = false;
  void Awake() override {
    powerInAwake = power;
    positionInAwake = transform().position();
  }
  void OnEnable() override { enabledSeen = true; }
};

// Sets power after AddComponent, which relies on the caller holding Awake back. Called outside a
// construction scope, the probe would wake with power 0.
GameObject* BuildProbe(Transform* parent) {
  auto* go = GameObject::Create("Bomb", parent);
  go->AddComponent<Probe>()->power = 3;
  GameObject::Create("Sprite", &go->transform());
  return go;
}

}  // namespace

TEST_F(ResourcesTest, InstantiateBuildsBeforeAwakeAndPlacesInWorldSpace) {
  Resources::RegisterTemplate("Prefabs/Test/Bomb", BuildProbe);
  const Template* t = Resources::Load("Prefabs/Test/Bomb");
  ASSERT_NE(t, nullptr);

  auto* board = GameObject::Create("GameField");
  board->transform().SetPosition({10, 0, 0});
  GameObject* go = Instantiate(t, Vec3{2, 3, 0}, 90.0f, &board->transform());
  ASSERT_NE(go, nullptr);
  auto* probe = go->GetComponent<Probe>();
  EXPECT_EQ(probe->powerInAwake, 3);
  // Awake already sees the final world position, so placement happens after the builder returns
  // but before anything wakes.
  EXPECT_EQ(probe->positionInAwake, (Vec3{2, 3, 0}));
  EXPECT_TRUE(probe->enabledSeen);
  EXPECT_EQ(go->transform().parent(), &board->transform());
  // The position given is in world space: under a board at x 10, world x 2 becomes local 2 - 10 =
  // -8.
  EXPECT_EQ(go->transform().localPosition(), (Vec3{-8, 3, 0}));
  EXPECT_FLOAT_EQ(go->transform().rotation(), 90.0f);
  EXPECT_NE(go->transform().Find("Sprite"), nullptr);

  // Under a parent without a placement, the builder's local placement stays.
  GameObject* local = Instantiate(t, &board->transform());
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(local->transform().localPosition(), (Vec3{0, 0, 0}));
}

TEST_F(ResourcesTest, TemplatesOutliveResetAndBadOnesFailLoudly) {
  Resources::RegisterTemplate("Prefabs/Test/Keep", BuildProbe);
  const Template* t = Resources::Load("Prefabs/Test/Keep");
  Engine::Reset();
  // The same pointer comes back, so code may keep a template handle across a reset.
  EXPECT_EQ(Resources::Load("Prefabs/Test/Keep"), t);
  EXPECT_EQ(Resources::Load("Prefabs/Test/Unknown"), nullptr);

  EXPECT_EQ(Instantiate(nullptr), nullptr);
  EXPECT_TRUE(LogContains("Instantiate: the template is null"));

  Resources::RegisterTemplate("Prefabs/Test/Nothing", [](Transform*) -> GameObject* { return nullptr; });
  // A builder may return null; the caller then gets null as well, with an error in the log.
  EXPECT_EQ(Instantiate(Resources::Load("Prefabs/Test/Nothing")), nullptr);
  EXPECT_TRUE(LogContains("built nothing"));

  // A second builder for a path is refused, naming both places; the same registration run again
  // replaces its builder and keeps the handle.
  EXPECT_FALSE(Resources::RegisterTemplate("Prefabs/Test/Keep", [](Transform* p) { return GameObject::Create("Other", p); }));
  EXPECT_TRUE(LogContains("\"Prefabs/Test/Keep\" already has a builder (registered at "));
  // The refused builder left no trace: t still runs the first one.
  EXPECT_NE(Instantiate(t)->name(), "Other");
  // Both registrations go through this one lambda, so they come from the same place in the source.
  // That is what marks the second as a repeat and not a rival; the name shows which builder ran.
  auto registerAgain = [](std::string name) {
    return Resources::RegisterTemplate("Prefabs/Test/Again", [name](Transform* p) { return GameObject::Create(name, p); });
  };
  EXPECT_TRUE(registerAgain("First"));
  const Template* again = Resources::Load("Prefabs/Test/Again");
  EXPECT_TRUE(registerAgain("Second"));
  EXPECT_EQ(Resources::Load("Prefabs/Test/Again"), again);
  EXPECT_EQ(Instantiate(again)->name(), "Second");
  // Clearing leaves old handles harmless.
  Resources::ClearTemplates();
  EXPECT_EQ(Resources::Load("Prefabs/Test/Keep"), nullptr);
  // t is used after its registration has gone, so the handle must stay readable and make
  // Instantiate return null.
  EXPECT_EQ(Instantiate(t), nullptr);
  EXPECT_TRUE(LogContains("no longer registered"));
}
