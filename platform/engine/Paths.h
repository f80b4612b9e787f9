#pragma once
// Where the game reads its shipped data (Resources/) and writes the player's (the data folder).
#include <filesystem>

namespace engine {

class Paths {
 public:
  // Default: $QUINCE_RESOURCES, else the source tree's Resources/ folder set at build time.
  static const std::filesystem::path& ResourceRoot();
  static void SetResourceRoot(std::filesystem::path p);
  // Default: $QUINCE_DATA_DIR, else a "quince-data" folder under the system's temp folder until the
  // program sets the real one (SDL's per-user folder, or --data-dir).
  static const std::filesystem::path& DataDir();
  static void SetDataDir(std::filesystem::path p);
};

}  // namespace engine
