#include "platform/engine/Scene.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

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

struct PendingAsync {
  std::shared_ptr<AsyncOperation> op;
  bool activating = false;  // its load is queued for the end of this frame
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
  std::vector<PendingAsync> async;  // in request order; only the first one advances
  long asyncFrame = -1;             // frame of the last async tick, to notice an engine reset
  bool systemInstalled = false;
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
  std::vector<Handler> handlers = s.handlers;  // a handler may subscribe or unsubscribe others
  for (const Handler& h : handlers) {
    const bool stillSubscribed = std::any_of(S().handlers.begin(), S().handlers.end(),
                                             [&](const Handler& x) { return x.token == h.token; });
    if (stillSubscribed && h.fn) h.fn(buildIndex, name);
  }
}

void TickAsync() {
  State& s = S();
  // This runs once per frame, so a frame count that did not move on means the world was reset.
  if (Time::frameCount() <= s.asyncFrame) s.async.clear();
  s.asyncFrame = Time::frameCount();
  if (s.async.empty()) return;
  PendingAsync& head = s.async.front();
  if (head.activating) return;
  AsyncOperation& op = *head.op;
  op.progress = std::min(kAsyncHeldProgress, op.progress + kAsyncProgressPerFrame);
  if (op.progress < kAsyncHeldProgress || !op.allowSceneActivation) return;
  head.activating = true;
  std::shared_ptr<AsyncOperation> keep = head.op;
  Engine::Get().AtEndOfFrame([keep] {
    State& st = S();
    auto pos = std::find_if(st.async.begin(), st.async.end(), [&](const PendingAsync& p) { return p.op == keep; });
    if (pos == st.async.end()) return;  // cleared meanwhile
    st.async.erase(pos);
    DoLoad(keep->buildIndex);
    keep->progress = 1;
    keep->isDone = true;
  });
}

std::shared_ptr<AsyncOperation> StartAsync(int buildIndex) {
  State& s = S();
  auto op = std::make_shared<AsyncOperation>();
  if (!s.systemInstalled) {
    s.systemInstalled = true;
    Engine::Get().AddSystem(Phase::EndOfFrame, &TickAsync);
  }
  if (Time::frameCount() < s.asyncFrame) s.async.clear();  // reset since the last tick
  op->buildIndex = buildIndex;
  s.async.push_back({op});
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
  s.async.clear();
  ++s.loadSerial;  // queued loads find nothing to do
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
