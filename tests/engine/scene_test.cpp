/*
 * Drives scene loading end to end: three scenes are registered with builder callbacks, loads are
 * requested, and frames are stepped to see what the world holds afterwards. A request does not act
 * at once; the switch happens while a frame is stepped, so the tests step between asking and
 * checking. Builders count their runs in builds and the load handler appends "index:name" to
 * loaded, which tells a skipped, a single and a repeated load apart. Marker components record what
 * was already in place when Awake ran.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Scene.h"
#include "support/EngineTest.h"

namespace quince::test {
namespace {
using namespace engine;

// Remembers what its builder set before Awake ran.
struct Marker : Behaviour {
  int level = 0;
  int levelAtAwake = -1;
  // Starts at -2 because -1 is what the active scene reports before the first load; an Awake that
  // never ran can so be told from one that ran without a scene.
  int sceneAtAwake = -2;
  void Awake() override {
    levelAtAwake = level;
    sceneAtAwake = SceneManager::GetActiveScene().buildIndex;
  }
};

class Scenes : public EngineTest {
 protected:
  // Registrations are static and outlive Engine::Reset, as the last test shows, so the table is
  // emptied before the three scenes go in.
  Scenes() {
    SceneManager::ClearScenes();
    for (int i = 0; i < 3; ++i) {
      const std::string name = i == 2 ? "game" : "scene" + std::to_string(i);
      SceneManager::RegisterScene(i, name, [this, i] {
        ++builds[i];
        auto* root = GameObject::Create("Root" + std::to_string(i));
        // Set after AddComponent returns, so Marker sees 10 + i in Awake only if Awake is held
        // back until the builder is done. Scene 2 gives 12.
        root->AddComponent<Marker>()->level = 10 + i;
      });
    }
    token = SceneManager::AddSceneLoaded([this](int index, const std::string& name) {
      loaded.push_back(std::to_string(index) + ":" + name);
    });
  }
  // The builders capture this fixture, so they must be unregistered before it goes away.
  ~Scenes() override { SceneManager::ClearScenes(); }

  int builds[3] = {0, 0, 0};
  std::vector<std::string> loaded;
  int token = 0;
};

TEST_F(Scenes, LoadingReplacesEverythingButKeptObjectsAtTheEndOfTheFrame) {
  auto* keep = GameObject::Create("SoundBase");
  GameObject::Create("child", &keep->transform());
  DontDestroyOnLoad(keep);
  // A Ref turns false once its object is destroyed, where a raw pointer would dangle.
  Ref<GameObject> old(GameObject::Create("Board"));

  ASSERT_TRUE(SceneManager::LoadScene("game"));
  EXPECT_TRUE(old);  // nothing happens before the frame ends
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, -1);
  StepFrames(1);

  EXPECT_FALSE(old);
  EXPECT_NE(GameObject::Find("SoundBase/child"), nullptr);
  auto* marker = FindObjectOfType<Marker>();
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->levelAtAwake, 12);  // the builder's fields were in place before Awake
  EXPECT_EQ(marker->sceneAtAwake, 2);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 2);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "game");
  EXPECT_EQ(loaded, (std::vector<std::string>{"2:game"}));
  // Further frames must not raise the handler again for a load that is already finished.
  StepFrames(3);
  EXPECT_EQ(loaded.size(), 1u);
  EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 3);

  // Reloading builds afresh; the kept object stays a single copy.
  SceneManager::LoadScene(2);
  StepFrames(1);
  EXPECT_EQ(builds[2], 2);
  EXPECT_EQ(FindObjectsOfType<Marker>().size(), 1u);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Untagged").size(), 3u);  // kept pair + new root
}

// A kept object on a scene's camera must not keep the camera: the next scene brings its own, and
// two would leave drawing and dragging to different ones.
TEST_F(Scenes, AKeptChildLeavesItsParentBehindAndStandsWhereItStood) {
  auto* camera = GameObject::Create("Main Camera");
  camera->transform().SetPosition({1, 2, -15});
  auto* bank = GameObject::Create("SoundBase", &camera->transform());
  GameObject::Create("clip", &bank->transform());
  DontDestroyOnLoad(bank);
  Ref<GameObject> oldCamera(camera);

  SceneManager::LoadScene(0);
  StepFrames(1);
  EXPECT_FALSE(oldCamera);
  ASSERT_NE(GameObject::Find("SoundBase/clip"), nullptr);
  EXPECT_EQ(bank->transform().parent(), nullptr);
  // The bank had no offset of its own, so its world position was the camera's; losing the parent
  // must not drop it back to the origin.
  EXPECT_EQ(bank->transform().position(), Vec3(1, 2, -15));
  // A second switch shows that being kept lasts beyond one load.
  SceneManager::LoadScene(1);
  StepFrames(1);
  EXPECT_NE(GameObject::Find("SoundBase"), nullptr);
}

TEST_F(Scenes, UnknownScenesChangeNothingAndTheLastRequestOfAFrameWins) {
  SceneManager::LoadScene(0);
  StepFrames(1);
  EXPECT_FALSE(SceneManager::LoadScene(7));
  EXPECT_FALSE(SceneManager::LoadScene("nowhere"));
  // An unknown index still gives an operation, already done, so a caller that waits on it neither
  // meets null nor waits forever.
  auto op = SceneManager::LoadSceneAsync(9);
  ASSERT_NE(op, nullptr);
  EXPECT_TRUE(op->isDone);
  EXPECT_TRUE(LogContains("Scene with build index 7 couldn't be loaded"));
  EXPECT_TRUE(LogContains("Scene 'nowhere' couldn't be loaded"));
  StepFrames(2);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0);
  EXPECT_NE(GameObject::Find("Root0"), nullptr);
  EXPECT_EQ(loaded.size(), 1u);

  SceneManager::LoadScene(1);
  SceneManager::LoadScene(2);
  StepFrames(1);
  // The replaced request is dropped whole: scene 1's builder never runs.
  EXPECT_EQ(builds[1], 0);
  EXPECT_EQ(builds[2], 1);
  EXPECT_EQ(loaded.back(), "2:game");
}

TEST_F(Scenes, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
  auto op = SceneManager::LoadSceneAsync(1);
  op->allowSceneActivation = false;
  std::vector<float> progress;
  for (int i = 0; i < 6; ++i) {
    StepFrames(1);
    progress.push_back(op->progress);
  }
  EXPECT_GT(progress.front(), 0);
  EXPECT_LT(progress.front(), 0.9f);
  EXPECT_FLOAT_EQ(progress.back(), 0.9f);
  // Equal neighbours count as sorted, so the plateau at 0.9 passes while a step backwards would
  // fail.
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_FALSE(op->isDone);
  EXPECT_EQ(builds[1], 0);

  op->allowSceneActivation = true;
  StepFrames(1);
  EXPECT_TRUE(op->isDone);
  EXPECT_FLOAT_EQ(op->progress, 1);
  EXPECT_EQ(builds[1], 1);
  EXPECT_EQ(loaded, (std::vector<std::string>{"1:scene1"}));
}

TEST_F(Scenes, HandlersCanBeRemovedAndScenesSurviveAReset) {
  SceneManager::RemoveSceneLoaded(token);
  auto op = SceneManager::LoadSceneAsync(1);
  op->allowSceneActivation = false;
  StepFrames(5);
  // The registered scenes stay and can be loaded again below, but the held operation is never
  // completed, so op->isDone remains false.
  Engine::Reset();  // drops the held load with the world it belonged to

  auto again = SceneManager::LoadSceneAsync(2);
  StepFrames(5);
  EXPECT_TRUE(again->isDone);
  EXPECT_FALSE(op->isDone);
  EXPECT_EQ(builds[1], 0);
  EXPECT_EQ(builds[2], 1);
  // Scene 2 did load, so an empty list proves that the removed handler was not called.
  EXPECT_TRUE(loaded.empty());
  EXPECT_EQ(SceneManager::GetActiveScene().name, "game");
}

}  // namespace
}  // namespace quince::test
