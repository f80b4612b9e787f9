#pragma once
// Every read of the shipped data goes through here, by its name under the asset root
// (Paths::ResourceRoot()): "Levels/1.txt", "Sprites/item_0.svg", "Fonts/DejaVuSans.ttf".
// The root is a packed archive when its name ends in ".pak" or ".zip" (what the game ships, and
// what the tests read), otherwise a folder (a developer's Resources/, for quick edits). Files are
// opened through the installed opener: SDL's RWops in the program, so that on the phone the
// archive is read from the APK's assets; the C library's files before one is installed.
// Safe to call from any thread.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/AssetArchive.h"

namespace engine {

class Assets {
 public:
  // The entry's bytes; nullopt when it is missing (not logged) or unreadable (logged). Names are
  // relative, with '/' or '\\' between parts; "." parts are dropped, ".." is refused.
  static std::optional<std::string> Read(std::string_view name);
  static bool Exists(std::string_view name);
  // File names directly inside `folder`, sorted.
  static std::vector<std::string> List(std::string_view folder);
  // A file the player or a developer named outside the shipped data (--font /path/x.ttf) by its
  // absolute path, any other name as a shipped one.
  static std::optional<std::string> ReadPathOrAsset(const std::string& name);
  static bool PathOrAssetExists(const std::string& name);

  // Whether the root is a packed archive.
  static bool Packed();
  // "<root>: <name>", for messages.
  static std::string Where(std::string_view name);
  // The name with '/' between its parts and no "." parts; empty when it is unsafe.
  static std::string Normalise(std::string_view name);

  static void SetOpener(ByteSourceOpener opener);
};

}  // namespace engine
