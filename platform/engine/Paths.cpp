#include "platform/engine/Paths.h"

#include <cstdlib>

namespace engine {
namespace {
std::filesystem::path& ResourceRootRef() {
  static std::filesystem::path p = [] {
    if (const char* env = std::getenv("QUINCE_RESOURCES"); env && *env) return std::filesystem::path(env);
    return std::filesystem::path(QUINCE_RESOURCE_DIR);
  }();
  return p;
}
std::filesystem::path& DataDirRef() {
  static std::filesystem::path p = [] {
    if (const char* env = std::getenv("QUINCE_DATA_DIR"); env && *env) return std::filesystem::path(env);
    return std::filesystem::temp_directory_path() / "quince-data";
  }();
  return p;
}
}  // namespace

const std::filesystem::path& Paths::ResourceRoot() { return ResourceRootRef(); }
void Paths::SetResourceRoot(std::filesystem::path p) { ResourceRootRef() = std::move(p); }
const std::filesystem::path& Paths::DataDir() { return DataDirRef(); }
void Paths::SetDataDir(std::filesystem::path p) { DataDirRef() = std::move(p); }

}  // namespace engine
