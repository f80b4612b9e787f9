/*
 * Finds shipped text and JSON by resource name, and keeps a registry of object builders that
 * Instantiate runs. Both loaders go through Locate, which checks the name before it asks Assets
 * for any file. Templates take a separate path: RegisterTemplate fills a map, Load hands out plain
 * pointers into it, and Build turns such a pointer into a placed object. The registry keeps
 * ownership of each Template throughout, so callers must not delete what Load returns.
 */
#include "platform/engine/Resources.h"

#include <map>
#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Log.h"

namespace engine {
namespace {

struct Registry {
  // std::less<> lets Load search with a string_view without building a string first.
  std::map<std::string, std::unique_ptr<Template>, std::less<>> templates;
  // Cleared templates are kept (empty) so that pointers handed out earlier never dangle.
  std::vector<std::unique_ptr<Template>> retired;
};

Registry& Templates() {
  // Constructed on the first call, so a registration made during static initialization in another
  // source file still finds a ready map.
  static Registry r;
  return r;
}

struct Found {
  std::string file;
  std::string text;
};

std::optional<Found> Locate(std::string_view name) {
  if (!Resources::IsSafeName(name)) {
    Debug::LogError("Resources: refused \"" + std::string(name) +
                    "\": a resource name must be relative and must not contain \"..\".");
    return std::nullopt;
  }
  // The suffix is added even to a name that already has one: "a.txt" tries "a.txt.txt" and
  // "a.txt.json" before the exact "a.txt". A name with no match returns nullopt without logging.
  for (const char* suffix : {".txt", ".json", ""}) {
    const std::string file = std::string(name) + suffix;
    if (auto text = Assets::Read(file)) return Found{Assets::Where(file), std::move(*text)};
  }
  return std::nullopt;
}

}  // namespace

bool Resources::IsSafeName(std::string_view path) {
  if (path.empty() || path.find('\0') != std::string_view::npos) return false;
  if (path.front() == '/' || path.front() == '\\') return false;
  if (path.size() >= 2 && path[1] == ':') return false;  // a drive letter
  // Both separators count: a name must mean the same file on every platform.
  std::size_t start = 0;
  // Compares whole segments, so "a..b" passes while "a/.." fails: the segments are [0, 1) "a" and
  // [2, 4) "..". The last segment sets start to size + 1, which ends the loop.
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
  auto found = Locate(path);
  if (!found) return std::nullopt;
  return std::move(found->text);
}

std::optional<Json> Resources::LoadJson(std::string_view path) {
  auto found = Locate(path);
  if (!found) return std::nullopt;
  std::string error;
  auto json = ParseJson(found->text, &error);
  // Only a parse failure logs here; a missing file has already returned the same nullopt silently.
  if (!json) Debug::LogError("Resources: \"" + found->file + "\": " + error);
  return json;
}

bool Resources::RegisterTemplate(std::string path, TemplateBuilder builder, const char* file, int line) {
  if (path.empty() || !builder) {
    Debug::LogError("Resources: RegisterTemplate(\"" + path + "\") needs a path and a builder.");
    return false;
  }
  const std::string at = std::string(file) + ":" + std::to_string(line);
  // The key is copied from path here, before path is moved into the Template below.
  auto& slot = Templates().templates[path];
  if (!slot) {
    slot = std::make_unique<Template>();
    slot->path_ = std::move(path);
  } else if (slot->builder_ && slot->registeredAt_ != at) {
    Debug::LogError("Resources: \"" + slot->path_ + "\" already has a builder (registered at " + slot->registeredAt_ +
                    "); the one registered at " + at + " is refused.");
    return false;
  }
  slot->builder_ = std::move(builder);
  slot->registeredAt_ = at;
  return true;
}

const Template* Resources::Load(std::string_view path) {
  auto& map = Templates().templates;
  auto it = map.find(path);
  return it == map.end() ? nullptr : it->second.get();
}

void Resources::ClearTemplates() {
  Registry& r = Templates();
  for (auto& [path, t] : r.templates) {
    t->builder_ = nullptr;
    // The move leaves null pointers in the map until clear() below. Registering the path again
    // later makes a new Template, so an older pointer stays invalid.
    r.retired.push_back(std::move(t));
  }
  r.templates.clear();
}

namespace {
// Builds inside a construction scope; `place` runs before the scope closes, so Awake and OnEnable
// already see the final placement.
template <class Place>
GameObject* Build(const Template* t, Transform* parent, Place&& place) {
  if (!t) {
    Debug::LogError("Instantiate: the template is null (not registered, or not loaded).");
    return nullptr;
  }
  if (!t->valid()) {
    Debug::LogError("Instantiate: the template \"" + t->path() + "\" is no longer registered.");
    return nullptr;
  }
  // Declared outside the scope so that it outlives the closing brace, where the held-back Awake
  // calls run.
  Ref<GameObject> made;
  {
    Engine::ConstructionScope scope;
    TemplateBuilder builder = t->builder();  // the builder may re-register templates
    GameObject* go = builder(parent);
    if (!go) {
      Debug::LogError("Instantiate: the template \"" + t->path() + "\" built nothing.");
      return nullptr;
    }
    // Reparenting comes before place, so a world position set there is final; false keeps the
    // builder's local placement.
    if (go->transform().parent() != parent) go->transform().SetParent(parent, false);
    place(go->transform());
    made = go;
  }
  // Awake may have destroyed it at once.
  return made.get();
}
}  // namespace

GameObject* Instantiate(const Template* t, Vec3 position, float rotation, Transform* parent) {
  return Build(t, parent, [&](Transform& tr) {
    tr.SetPosition(position);
    tr.SetRotation(rotation);
  });
}

GameObject* Instantiate(const Template* t, Transform* parent) {
  return Build(t, parent, [](Transform&) {});
}

}  // namespace engine
