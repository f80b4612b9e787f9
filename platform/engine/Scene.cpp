#include "platform/engine/Scene.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace engine {
namespace {

struct SceneEntry {
  std::string name;
  std::function<void()> build;
};

struct Handler {
  int token;
  std::function<void(int, const std::string&)> fn;
};

// Async loads climb this much per frame until they reach the held point.
constexpr float kAsyncProgressPerFrame = 0.3f;
constexpr float kAsyncHeldProgress = 0.9f;

struct State {
  std::map<int, SceneEntry> scenes;
  Scene active;
  std::vector<Handler> handlers;
  int nextToken = 1;
  std::uint64_t loadSerial = 0;  // the latest synchronous request; earlier ones of a frame yield to it
  std::uint64_t epoch = 0;       // ClearScenes moves it on, which cancels queued work
};

State& S() {
  static State s;
  return s;
}

int IndexOf(std::string_view name) {
  for (const auto& [index, entry] : S().scenes)
    if (entry.name == name) return index;
  return -1;
}

void DoLoad(int buildIndex) {
  State& s = S();
  auto it = s.scenes.find(buildIndex);
  if (it == s.scenes.end()) return;  // cleared since the request
  const std::string name = it->second.name;
  std::function<void()> build = it->second.build;  // the builder may register scenes
  Engine::Get().DestroyNonPersistent();
  // Active before the builder runs, so the new objects' Awake sees the scene they belong to.
  s.active = Scene{buildIndex, name};
  if (build) {
    Engine::ConstructionScope scope;
    build();
  }
  // Everything that finds "the" camera (drawing, input, the map) must find the scene's own.
  int mains = 0;
  for (const Camera* c : Camera::all())
    if (c->gameObject() && !c->destroyPending() && c->gameObject()->CompareTag("MainCamera")) ++mains;
  if (mains > 1)
    Debug::LogError("Scene '" + name + "' has " + std::to_string(mains) + " main cameras; the first one made draws.");
  std::vector<Handler> handlers = s.handlers;  // a handler may subscribe or unsubscribe others
  for (const Handler& h : handlers) {
    const bool stillSubscribed = std::any_of(S().handlers.begin(), S().handlers.end(),
                                             [&](const Handler& x) { return x.token == h.token; });
    if (stillSubscribed && h.fn) h.fn(buildIndex, name);
  }
}

// One tick per frame, at the end of the frame, re-queued until the load happens. Living in the
// engine's end-of-frame work means an engine reset drops a held load with the world it belonged to.
void TickAsync(std::shared_ptr<AsyncOperation> op, std::uint64_t epoch) {
  if (S().epoch != epoch) return;
  op->progress = std::min(kAsyncHeldProgress, op->progress + kAsyncProgressPerFrame);
  if (op->progress >= kAsyncHeldProgress && op->allowSceneActivation) {
    DoLoad(op->buildIndex);
    op->progress = 1;
    op->isDone = true;
    return;
  }
  Engine::Get().AtEndOfFrame([op, epoch] { TickAsync(op, epoch); });
}

std::shared_ptr<AsyncOperation> StartAsync(int buildIndex) {
  auto op = std::make_shared<AsyncOperation>();
  op->buildIndex = buildIndex;
  const std::uint64_t epoch = S().epoch;
  Engine::Get().AtEndOfFrame([op, epoch] { TickAsync(op, epoch); });
  return op;
}

std::shared_ptr<AsyncOperation> FailedAsync() {
  auto op = std::make_shared<AsyncOperation>();
  op->isDone = true;
  return op;
}

}  // namespace

void SceneManager::RegisterScene(int buildIndex, std::string name, std::function<void()> build) {
  if (buildIndex < 0) {
    Debug::LogError("Scene '" + name + "' needs a build index of 0 or more.");
    return;
  }
  S().scenes[buildIndex] = {std::move(name), std::move(build)};
}

void SceneManager::ClearScenes() {
  State& s = S();
  s.scenes.clear();
  s.active = {};
  s.handlers.clear();
  ++s.loadSerial;  // queued loads find nothing to do
  ++s.epoch;
}

bool SceneManager::LoadScene(int buildIndex) {
  State& s = S();
  if (!s.scenes.count(buildIndex)) {
    Debug::LogError("Scene with build index " + std::to_string(buildIndex) +
                    " couldn't be loaded because it has not been added to the build settings.");
    return false;
  }
  const std::uint64_t serial = ++s.loadSerial;
  Engine::Get().AtEndOfFrame([serial, buildIndex] {
    if (S().loadSerial == serial) DoLoad(buildIndex);
  });
  return true;
}

bool SceneManager::LoadScene(std::string_view name) {
  const int index = IndexOf(name);
  if (index < 0) {
    Debug::LogError("Scene '" + std::string(name) +
                    "' couldn't be loaded because it has not been added to the build settings.");
    return false;
  }
  return LoadScene(index);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  if (!S().scenes.count(buildIndex)) {
    Debug::LogError("Scene with build index " + std::to_string(buildIndex) +
                    " couldn't be loaded because it has not been added to the build settings.");
    return FailedAsync();
  }
  return StartAsync(buildIndex);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  const int index = IndexOf(name);
  if (index < 0) {
    Debug::LogError("Scene '" + std::string(name) +
                    "' couldn't be loaded because it has not been added to the build settings.");
    return FailedAsync();
  }
  return StartAsync(index);
}

Scene SceneManager::GetActiveScene() { return S().active; }

Scene SceneManager::GetSceneByBuildIndex(int buildIndex) {
  auto it = S().scenes.find(buildIndex);
  if (it == S().scenes.end()) return {};
  return {buildIndex, it->second.name};
}

int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(S().scenes.size()); }

int SceneManager::AddSceneLoaded(std::function<void(int, const std::string&)> fn) {
  State& s = S();
  const int token = s.nextToken++;
  s.handlers.push_back({token, std::move(fn)});
  return token;
}

void SceneManager::RemoveSceneLoaded(int token) {
  auto& h = S().handlers;
  h.erase(std::remove_if(h.begin(), h.end(), [token](const Handler& x) { return x.token == token; }), h.end());
}

}  // namespace engine
