/*
 * Holds the font paths for labels, each worked out on first use and replaceable later. Both
 * setters raise one shared generation number, which tells a backend that either path was set.
 */
#include "platform/render/Fonts.h"

#include <cstdlib>
#include <filesystem>

namespace render {

namespace {
std::string& Path() {
  static std::string p = [] {
    if (const char* env = std::getenv("QUINCE_FONT"); env && *env) return std::string(env);
    return std::string("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  }();
  return p;
}
// An empty string means there is no display font, and displayPath then falls back to the plain
// one.
std::string& DisplayPath() {
  static std::string p = [] {
    if (const char* env = std::getenv("QUINCE_DISPLAY_FONT"); env && *env) return std::string(env);
    const std::string rounded = "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf";
    std::error_code ec;
    return std::filesystem::is_regular_file(rounded, ec) ? rounded : std::string();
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
  // For example, DejaVuSans.ttf gives DejaVuSans-Bold.ttf in the same folder. The file is looked
  // for on each call, so the answer follows SetPath.
  const auto bold = p.parent_path() / (p.stem().string() + "-Bold" + p.extension().string());
  std::error_code ec;
  return std::filesystem::is_regular_file(bold, ec) ? bold.string() : Path();
}

const std::string& Fonts::displayPath() { return DisplayPath().empty() ? Path() : DisplayPath(); }

void Fonts::SetDisplayPath(std::string path) {
  DisplayPath() = std::move(path);
  ++g_generation;
}

int Fonts::generation() { return g_generation; }

}  // namespace render
