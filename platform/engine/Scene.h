#pragma once
// Scenes are builder functions registered by build index and name. Loading one takes effect at the
// end of the current frame (after that frame's destroys): every object not kept with
// DontDestroyOnLoad is destroyed, the scene becomes the active one, its builder runs inside a
// construction scope (so builders set fields before Awake), and the scene-loaded event is raised.
// Asynchronous loads rise to progress 0.9 over a few frames and then wait, while
// allowSceneActivation is false, before they load the same way. Registered scenes and handlers
// survive Engine::Reset; loads still queued do not.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

struct Scene {
  int buildIndex = -1;
  std::string name;
  bool IsValid() const { return buildIndex >= 0; }
};

struct AsyncOperation {
  int buildIndex = -1;      // −1: the request named no known scene and will never load
  float progress = 0;       // 0 … 0.9 while loading, 1 once loaded
  bool isDone = false;
  bool allowSceneActivation = true;
};

class SceneManager {
 public:
  // A second registration under the same index replaces the first.
  static void RegisterScene(int buildIndex, std::string name, std::function<void()> build);
  // Forgets every scene, pending load, handler and the active scene (for tests).
  static void ClearScenes();

  // False, with an error in the log, for an unknown scene; nothing changes then. When several loads
  // are asked for in one frame, the last one wins.
  static bool LoadScene(int buildIndex);
  static bool LoadScene(std::string_view name);
  // An unknown index logs an error and yields an operation that is done at once without loading.
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);

  static Scene GetActiveScene();
  static Scene GetSceneByBuildIndex(int buildIndex);
  static int sceneCountInBuildSettings();

  static int AddSceneLoaded(std::function<void(int buildIndex, const std::string& name)> fn);
  static void RemoveSceneLoaded(int token);
};

}  // namespace engine
