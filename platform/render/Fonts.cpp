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
int g_generation = 1;
}  // namespace

const std::string& Fonts::path() { return Path(); }

void Fonts::SetPath(std::string path) {
  Path() = std::move(path);
  ++g_generation;
}

std::string Fonts::boldPath() {
  const std::filesystem::path p(Path());
  const auto bold = p.parent_path() / (p.stem().string() + "-Bold" + p.extension().string());
  std::error_code ec;
  return std::filesystem::is_regular_file(bold, ec) ? bold.string() : Path();
}

int Fonts::generation() { return g_generation; }

}  // namespace render
