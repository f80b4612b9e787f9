#include "platform/render/SvgBand.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace render {
namespace {

struct Attribute {
  std::string_view name, value, raw;  // raw: as written, quotes and all
};

bool Space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// "800" or "800px": a length in pixels; anything else (%, mm, em) is not cut.
std::optional<double> Pixels(std::string_view text) {
  while (!text.empty() && Space(text.back())) text.remove_suffix(1);
  if (text.size() >= 2 && text.substr(text.size() - 2) == "px") text.remove_suffix(2);
  const std::string s(text);
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  while (end && Space(*end)) ++end;
  if (s.empty() || !end || *end || !std::isfinite(v) || v <= 0) return std::nullopt;
  return v;
}

std::optional<std::vector<double>> Numbers(std::string_view text, std::size_t count) {
  const std::string s(text);
  std::vector<double> out;
  const char* p = s.c_str();
  while (*p) {
    while (*p && (Space(*p) || *p == ',')) ++p;
    if (!*p) break;
    char* end = nullptr;
    const double v = std::strtod(p, &end);
    if (end == p || !std::isfinite(v)) return std::nullopt;
    out.push_back(v);
    p = end;
  }
  if (out.size() != count) return std::nullopt;
  return out;
}

std::string Number(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

}  // namespace

std::optional<std::string> SvgBand(std::string_view svg, int width, int height, int firstRow, int endRow) {
  if (width <= 0 || height <= 0 || firstRow < 0 || endRow > height || firstRow >= endRow) return std::nullopt;
  std::size_t open = 0;
  for (;; ++open) {
    open = svg.find("<svg", open);
    if (open == std::string_view::npos || open + 4 >= svg.size()) return std::nullopt;
    const char next = svg[open + 4];
    if (Space(next) || next == '>' || next == '/') break;
  }
  // The root's attributes, up to the tag's end outside quotes.
  std::vector<Attribute> attributes;
  std::size_t i = open + 4;
  for (;;) {
    while (i < svg.size() && Space(svg[i])) ++i;
    if (i >= svg.size()) return std::nullopt;
    if (svg[i] == '>' || svg[i] == '/') break;
    const std::size_t nameStart = i;
    while (i < svg.size() && svg[i] != '=' && !Space(svg[i]) && svg[i] != '>') ++i;
    const std::string_view name = svg.substr(nameStart, i - nameStart);
    while (i < svg.size() && Space(svg[i])) ++i;
    if (i >= svg.size() || svg[i] != '=') return std::nullopt;
    ++i;
    while (i < svg.size() && Space(svg[i])) ++i;
    if (i >= svg.size() || (svg[i] != '"' && svg[i] != '\'')) return std::nullopt;
    const char quote = svg[i++];
    const std::size_t close = svg.find(quote, i);
    if (close == std::string_view::npos) return std::nullopt;
    attributes.push_back({name, svg.substr(i, close - i), svg.substr(nameStart, close + 1 - nameStart)});
    i = close + 1;
  }
  const std::size_t rootEnd = i;

  std::optional<double> w, h;
  std::optional<std::vector<double>> box;
  for (const Attribute& a : attributes) {
    if (a.name == "width") w = Pixels(a.value);
    else if (a.name == "height") h = Pixels(a.value);
    else if (a.name == "viewBox") box = Numbers(a.value, 4);
    else if (a.name == "preserveAspectRatio") return std::nullopt;
    if ((a.name == "width" && !w) || (a.name == "height" && !h) || (a.name == "viewBox" && !box)) return std::nullopt;
  }
  if (!box && (!w || !h)) return std::nullopt;
  const double vx = box ? (*box)[0] : 0, vy = box ? (*box)[1] : 0;
  const double vw = box ? (*box)[2] : *w, vh = box ? (*box)[3] : *h;
  if (vw <= 0 || vh <= 0) return std::nullopt;
  const double docW = w.value_or(vw), docH = h.value_or(vh);
  // One scale for both axes inside the document, so rows map to viewBox rows alone.
  if (std::abs(docW * vh - docH * vw) > 1e-6 * docW * vh) return std::nullopt;
  // The rasteriser's scale for the whole picture; a pixel row y is the document's row y / scale.
  const double scale = std::min(width / docW, height / docH);
  if (std::abs(docW * scale - width) > 0.01 || std::abs(docH * scale - height) > 0.01) return std::nullopt;
  const double unitsPerRow = vh / docH / scale;
  const double bandRows = endRow - firstRow;

  std::string out;
  out.reserve(svg.size() + 64);
  out.append(svg.substr(0, open + 4));
  for (const Attribute& a : attributes) {
    if (a.name == "width" || a.name == "height" || a.name == "viewBox") continue;
    out.append(" ").append(a.raw);
  }
  out.append(" width=\"").append(Number(docW)).append("\"");
  out.append(" height=\"").append(Number(bandRows / scale)).append("\"");
  out.append(" viewBox=\"")
      .append(Number(vx))
      .append(" ")
      .append(Number(vy + firstRow * unitsPerRow))
      .append(" ")
      .append(Number(vw))
      .append(" ")
      .append(Number(bandRows * unitsPerRow))
      .append("\"");
  out.append(svg.substr(rootEnd));
  return out;
}

}  // namespace render
