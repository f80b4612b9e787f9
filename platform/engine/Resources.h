#pragma once
// Shipped data by resource name ("Levels/1", "Targets/Level1") under Paths::ResourceRoot(), and
// object templates ("prefabs") registered by the code that builds them.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/GameObject.h"
#include "platform/engine/Json.h"
#include "platform/engine/Math.h"

namespace engine {

// Builds one object tree under `parent` (may be null) and returns its root.
using TemplateBuilder = std::function<GameObject*(Transform* parent)>;

class Template {
 public:
  const std::string& path() const { return path_; }
  // False once the registry was cleared: the template builds nothing any more.
  bool valid() const { return static_cast<bool>(builder_); }
  // Call through Instantiate, which holds Awake back until the builder is done.
  const TemplateBuilder& builder() const { return builder_; }

 private:
  friend class Resources;
  std::string path_;
  TemplateBuilder builder_;
  std::string registeredAt_;  // "file:line" of the registration that gave the builder
};

class Resources {
 public:
  // "Levels/1" reads Levels/1.txt, else Levels/1.json, else the exact name. Missing → nullopt.
  // Names that are absolute or contain ".." are refused with an error.
  static std::optional<std::string> LoadText(std::string_view path);
  // Like LoadText, parsed. A syntax error is logged with the file and the position.
  static std::optional<Json> LoadJson(std::string_view path);

  // Registered once by the program; kept across Engine::Reset. A path has one builder: the same
  // registration run again replaces it (pointers from Load stay valid), a builder from anywhere
  // else is refused with an error naming both places. False when refused.
  // `file` and `line` default to the caller's place (the builtins, not std::source_location, which
  // the sanitizer build's clang 14 lacks).
  static bool RegisterTemplate(std::string path, TemplateBuilder builder, const char* file = __builtin_FILE(),
                               int line = __builtin_LINE());
  // Null when nothing is registered under the path.
  static const Template* Load(std::string_view path);
  // Forgets every template; pointers handed out before stay safe to pass to Instantiate, which then
  // logs an error and builds nothing.
  static void ClearTemplates();

  // Whether a resource name stays inside the Resources folder (relative, no "..").
  static bool IsSafeName(std::string_view path);
};

// Builds the template with Awake/OnEnable held back until it is complete and placed at `position`
// and `rotation` (world space, degrees) under `parent`. Null, with an error, for a null template.
GameObject* Instantiate(const Template* t, Vec3 position = {}, float rotation = 0,
                        Transform* parent = nullptr);
// Builds the template under `parent`, keeping the local placement its builder gave it.
GameObject* Instantiate(const Template* t, Transform* parent);

}  // namespace engine
