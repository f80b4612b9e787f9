/*
 * Finds pictures by name, reads their size from the first bytes without decoding them, and
 * describes each as a Sprite. Load tries the cache, then the candidate files; the bytes pass
 * through ReadImageSize, and Whole makes a sprite covering the full texture, which is cached.
 * Region derives a sprite for part of an existing one, and FromPixels wraps pixels already in
 * memory; neither enters the cache. Failures are reported as a null sprite or false, so callers
 * must check before use.
 */
#include "platform/render/Sprite.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/engine/Assets.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"

namespace render {
using engine::Rect;
using engine::Vec2;

// As file.extension() == ".svg", without taking the path apart: asked for every picture drawn.
bool Sprite::isVector() const {
  const std::string& path = file.native();
  // The last test matches extension(), which treats a name that is only ".svg" as having none:
  // "dir/a.svg" is a vector, "dir/.svg" is not. Case matters, so ".SVG" does not count.
  return path.size() > 4 && path.compare(path.size() - 4, 4, ".svg") == 0 && path[path.size() - 5] != '/';
}

namespace {

std::map<std::string, SpritePtr, std::less<>>& Cache() {
  static std::map<std::string, SpritePtr, std::less<>> cache;
  return cache;
}

// The value of attribute `name` inside the tag text, or empty.
std::string Attribute(std::string_view tag, std::string_view name) {
  std::size_t pos = 0;
  while ((pos = tag.find(name, pos)) != std::string_view::npos) {
    // Without this, looking for "width" would also match the end of "stroke-width".
    const bool boundary = pos == 0 || std::isspace(static_cast<unsigned char>(tag[pos - 1]));
    std::size_t p = pos + name.size();
    while (p < tag.size() && std::isspace(static_cast<unsigned char>(tag[p]))) ++p;
    if (boundary && p < tag.size() && tag[p] == '=') {
      ++p;
      while (p < tag.size() && std::isspace(static_cast<unsigned char>(tag[p]))) ++p;
      if (p < tag.size() && (tag[p] == '"' || tag[p] == '\'')) {
        const char q = tag[p];
        // The value ends at the same kind of quote that opened it, so the other kind may appear
        // inside.
        const std::size_t end = tag.find(q, p + 1);
        if (end != std::string_view::npos) return std::string(tag.substr(p + 1, end - p - 1));
      }
    }
    // Not this attribute after all: the search goes on behind the match. A missing attribute and
    // an empty value both come back as an empty string.
    pos += name.size();
  }
  return {};
}

// Leading number of a length such as "100", "100px" or "12.5"; percentages and other units are refused.
bool ParseLength(const std::string& s, float& out) {
  std::istringstream in(s);
  // The classic locale keeps the point as decimal separator whatever the global locale is;
  // otherwise "12.5" could stop at 12.
  in.imbue(std::locale::classic());
  float v = 0;
  if (!(in >> v)) return false;
  std::string unit;
  in >> unit;
  if (!unit.empty() && unit != "px") return false;
  // Written before the range check, so `out` can hold a zero or negative number when the result is
  // false.
  out = v;
  return v > 0 && std::isfinite(v);
}

bool SvgSize(const std::string& text, Vec2& size, std::string& error) {
  const std::size_t start = text.find("<svg");
  if (start == std::string::npos) {
    error = "no <svg> element";
    return false;
  }
  const std::size_t end = text.find('>', start);
  const std::string_view tag(text.data() + start, (end == std::string::npos ? text.size() : end) - start);
  // The viewBox has precedence: "0 0 24 24" gives 24 by 24 even beside width="48". One that is
  // present but malformed is an error, with no fallback to width and height.
  std::string box = Attribute(tag, "viewBox");
  if (!box.empty()) {
    for (char& c : box)
      if (c == ',') c = ' ';
    std::istringstream in(box);
    in.imbue(std::locale::classic());
    float x, y, w, h;
    if (in >> x >> y >> w >> h && w > 0 && h > 0 && std::isfinite(w) && std::isfinite(h)) {
      size = {w, h};
      return true;
    }
    error = "bad viewBox \"" + box + "\"";
    return false;
  }
  float w = 0, h = 0;
  if (ParseLength(Attribute(tag, "width"), w) && ParseLength(Attribute(tag, "height"), h)) {
    size = {w, h};
    return true;
  }
  error = "no viewBox and no usable width and height";
  return false;
}

SpritePtr Whole(std::string name, std::filesystem::path file, Vec2 size, float ppu) {
  auto s = std::make_shared<Sprite>();
  s->name = std::move(name);
  s->file = std::move(file);
  s->textureSize = size;
  s->rect = Rect{0, 0, size.x, size.y};
  s->pixelsPerUnit = ppu > 0 ? ppu : 100.0f;
  return s;
}

}  // namespace

bool ReadImageSize(std::string_view bytes, std::string_view extension, Vec2& size, std::string& error) {
  if (extension == ".png") {
    const auto* h = reinterpret_cast<const unsigned char*>(bytes.data());
    // The length test must come first: it covers the signature bytes read here and the height
    // below, whose last byte is at offset 23.
    if (bytes.size() < 24 || h[0] != 0x89 || h[1] != 'P' || h[2] != 'N' || h[3] != 'G' ||
        bytes.substr(12, 4) != "IHDR") {
      error = "not a PNG file";
      return false;
    }
    auto be = [&](int at) {
      // PNG stores numbers with the highest byte first: 00 00 01 00 is 256. Bytes are widened to
      // unsigned before shifting, so a set top bit gives a huge size, refused below, and not a
      // negative one.
      return (std::uint32_t(h[at]) << 24) | (std::uint32_t(h[at + 1]) << 16) | (std::uint32_t(h[at + 2]) << 8) |
             h[at + 3];
    };
    const std::uint32_t w = be(16), hh = be(20);
    if (w == 0 || hh == 0 || w > 16384 || hh > 16384) {
      error = "unusable PNG size";
      return false;
    }
    size = {static_cast<float>(w), static_cast<float>(hh)};
    return true;
  }
  // substr shortens the count for smaller files, so no length test is needed.
  if (extension == ".svg") return SvgSize(std::string(bytes.substr(0, 64 * 1024)), size, error);  // the root element sits near the top
  error = "not an SVG or PNG file";
  return false;
}

SpritePtr Sprites::Load(std::string_view name, float pixelsPerUnit) {
  std::string key(name);
  if (pixelsPerUnit != 100.0f) key += "@" + std::to_string(pixelsPerUnit);
  auto& cache = Cache();
  if (auto it = cache.find(key); it != cache.end()) return it->second;

  const std::filesystem::path rel(name);
  // Two dots anywhere in the name are refused, even in "a..b", which is stricter than checking
  // path parts.
  if (rel.is_absolute() || name.find("..") != std::string_view::npos) {
    engine::Debug::LogError("Picture \"" + std::string(name) + "\": names must stay inside Resources.");
    return nullptr;
  }
  std::vector<std::string> candidates;
  // Another extension counts as part of the name: "logo.v2" is tried as "logo.v2.svg" and then
  // "logo.v2.png".
  if (rel.has_extension() && (rel.extension() == ".svg" || rel.extension() == ".png"))
    candidates.push_back(std::string(name));
  else
    candidates = {std::string(name) + ".svg", std::string(name) + ".png"};
  for (const auto& file : candidates) {
    const std::optional<std::string> bytes = engine::Assets::Read(file);
    if (!bytes) continue;
    Vec2 size;
    std::string error;
    if (!ReadImageSize(*bytes, std::filesystem::path(file).extension().string(), size, error)) {
      engine::Debug::LogError("Picture \"" + std::string(name) + "\" (" + engine::Assets::Where(file) + "): " + error + ".");
      // A file that exists but has a bad header ends the search; the .png is not tried after a
      // broken .svg. Failures are not cached, so the next Load reads and logs again.
      return nullptr;
    }
    auto s = Whole(std::string(name), file, size, pixelsPerUnit);
    cache.emplace(std::move(key), s);
    return s;
  }
  engine::Debug::LogError("Picture \"" + std::string(name) + "\" not found under " + engine::Paths::ResourceRoot().string() + ".");
  return nullptr;
}

SpriteSerial::SpriteSerial() {
  // Starts at 1, which leaves 0 free to mean "no sprite" where serials are compared. The atomic
  // counter gives distinct values even to sprites made on different threads.
  static std::atomic<std::uint64_t> next{1};
  value_ = next++;
}

SpritePtr Sprites::Region(std::string name, const SpritePtr& source, Rect rect, Vec2 pivot, float pixelsPerUnit) {
  if (!source) return nullptr;
  auto s = std::make_shared<Sprite>(*source);
  s->name = std::move(name);
  // Stored as given, in the pixels of the whole texture: for a source that is itself a region, its
  // rect is replaced and not added as an offset.
  s->rect = rect;
  s->pivot = pivot;
  s->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
  return s;
}

SpritePtr Sprites::FromPixels(std::string name, int width, int height, std::vector<std::uint8_t> rgba,
                              float pixelsPerUnit) {
  // Four bytes per pixel: 4 by 4 needs 64. Each side is widened before multiplying, so large sizes
  // don't overflow int.
  if (width <= 0 || height <= 0 || rgba.size() != std::size_t(width) * std::size_t(height) * 4) {
    engine::Debug::LogError("Picture \"" + name + "\": pixel data does not match its size.");
    return nullptr;
  }
  // Whole returns a pointer to a const sprite; nobody else holds this new one yet, so it can still
  // be completed here.
  auto s = std::const_pointer_cast<Sprite>(
      Whole(std::move(name), {}, Vec2(float(width), float(height)), pixelsPerUnit));
  s->pixels = std::make_shared<const std::vector<std::uint8_t>>(std::move(rgba));
  return s;
}

SpritePtr Sprites::Dot() {
  static SpritePtr dot = [] {
    constexpr int n = 32;
    std::vector<std::uint8_t> px(n * n * 4);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        const float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
        const float d = std::sqrt(dx * dx + dy * dy);
        // Opaque up to 0.6 of the radius, then fading to nothing at the edge: at 0.8 the alpha is
        // about half.
        const float a = std::clamp((1.0f - d) * 2.5f, 0.0f, 1.0f);
        std::uint8_t* p = &px[(y * n + x) * 4];
        // White even where transparent, so blending between neighbouring pixels changes only the
        // alpha.
        p[0] = p[1] = p[2] = 255;
        p[3] = static_cast<std::uint8_t>(a * 255);
      }
    // As many pixels per unit as the picture is wide, so the dot measures one unit.
    return FromPixels("builtin/dot", n, n, std::move(px), n);
  }();
  return dot;
}

SpritePtr Sprites::White() {
  static SpritePtr white = FromPixels("builtin/white", 4, 4, std::vector<std::uint8_t>(64, 255), 4);
  return white;
}

// Sprites still held elsewhere stay alive, but a later Load of the same name builds a separate
// object. Dot and White live outside this cache and remain.
void Sprites::ClearCache() { Cache().clear(); }

}  // namespace render
