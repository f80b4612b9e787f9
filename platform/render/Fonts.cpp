/*
 * Keeps two process-wide font paths, each set on first use from its environment variable or a
 * bundled default, and a counter that both setters raise. The bold and display lookups test for
 * their file on every call and fall back to the plain path.
 */
#include "platform/render/Fonts.h"

#include <cstdlib>
#include <filesystem>

#include "platform/engine/Assets.h"

namespace render {

namespace {
std::string& Path() {
  static std::string p = [] {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("QUINCE_FONT"); env && *env) return std::string(env);
    return std::string("Fonts/DejaVuSans.ttf");
  }();
  return p;
}
std::string& DisplayPath() {
  static std::string p = [] {
    if (const char* env = std::getenv("QUINCE_DISPLAY_FONT"); env && *env) return std::string(env);
    return std::string("Fonts/Quicksand-Bold.ttf");
  }();
  return p;
}
int g_generation = 1;
}  // namespace

const std::string& Fonts::path() { return Path(); }

void Fonts::SetPath(std::string path) {
  Path() = std::move(path);
  ++g_generation;
}

std::string Fonts::boldPath() {
  const std::filesystem::path p(Path());
  // "Fonts/DejaVuSans.ttf" gives "Fonts/DejaVuSans-Bold.ttf".
  const std::string bold = (p.parent_path() / (p.stem().string() + "-Bold" + p.extension().string())).generic_string();
  return engine::Assets::PathOrAssetExists(bold) ? bold : Path();
}

const std::string& Fonts::displayPath() {
  return DisplayPath().empty() || !engine::Assets::PathOrAssetExists(DisplayPath()) ? Path() : DisplayPath();
}

void Fonts::SetDisplayPath(std::string path) {
  DisplayPath() = std::move(path);
  ++g_generation;
}

int Fonts::generation() { return g_generation; }

}  // namespace render
