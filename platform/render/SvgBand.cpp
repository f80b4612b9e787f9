#include "platform/render/SvgBand.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <utility>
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

struct Tag {
  std::vector<Attribute> attributes;
  std::size_t end = 0;  // just past the name and attributes: at '>' or "/>"
};

// The attributes of the tag whose name ends at `i`, up to its end outside quotes.
std::optional<Tag> ReadTag(std::string_view svg, std::size_t i) {
  Tag tag;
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
    tag.attributes.push_back({name, svg.substr(i, close - i), svg.substr(nameStart, close + 1 - nameStart)});
    i = close + 1;
  }
  tag.end = i;
  return tag;
}

// A plain number attribute: `fallback` when absent, nothing when written in another way ("50%").
std::optional<double> Value(const Tag& tag, std::string_view name, std::optional<double> fallback = std::nullopt) {
  for (const Attribute& a : tag.attributes)
    if (a.name == name) {
      const auto v = Numbers(a.value, 1);
      return v ? std::optional<double>((*v)[0]) : std::nullopt;
    }
  return fallback;
}

bool Has(const Tag& tag, std::string_view name) {
  return std::any_of(tag.attributes.begin(), tag.attributes.end(), [&](const Attribute& a) { return a.name == name; });
}

// The document's rows [top, bottom] that a circle, ellipse or rect covers, stroke included; nothing
// for any other element, or one placed or styled in a way not read here.
std::optional<std::pair<double, double>> Rows(std::string_view name, const Tag& tag) {
  if (Has(tag, "transform") || Has(tag, "style") || Has(tag, "id") || Has(tag, "class")) return std::nullopt;
  double top = 0, bottom = 0;
  if (name == "circle" || name == "ellipse") {
    const auto cy = Value(tag, "cy", 0.0);
    const auto r = Value(tag, name == "circle" ? "r" : "ry");
    if (!cy || !r) return std::nullopt;
    top = *cy - *r, bottom = *cy + *r;
  } else if (name == "rect") {
    const auto y = Value(tag, "y", 0.0);
    const auto h = Value(tag, "height");
    if (!y || !h) return std::nullopt;
    top = *y, bottom = *y + *h;
  } else {
    return std::nullopt;
  }
  if (Has(tag, "stroke")) {
    const auto width = Value(tag, "stroke-width", 1.0);
    if (!width) return std::nullopt;
    top -= *width / 2, bottom += *width / 2;
  }
  return std::pair{top, bottom};
}

// The document after its root with the plain shapes that lie wholly outside the rows
// [top, bottom] left out: each band then flattens only its own shapes. A shape is kept wherever
// a group around it could move or stroke it, or anything else could refer to it.
std::string WithoutShapesOutside(std::string_view body, double top, double bottom) {
  std::string out;
  out.reserve(body.size());
  int unread = 0;  // open elements other than plain groups (defs, gradients, masks, ...)
  std::vector<bool> groups;  // for each open <g>: whether it moves or styles what it holds
  std::size_t i = 0;
  while (i < body.size()) {
    const std::size_t open = body.find('<', i);
    if (open == std::string_view::npos) break;
    out.append(body.substr(i, open - i));
    i = open;
    std::size_t n = open + 1;
    const bool closing = n < body.size() && body[n] == '/';
    if (closing) ++n;
    const std::size_t nameStart = n;
    while (n < body.size() && (std::isalnum(static_cast<unsigned char>(body[n])) || body[n] == ':' || body[n] == '-')) ++n;
    const std::string_view name = body.substr(nameStart, n - nameStart);
    if (name.empty()) {  // a comment, a declaration, text
      const std::size_t end = body.find('>', open);
      const std::size_t stop = end == std::string_view::npos ? body.size() : end + 1;
      out.append(body.substr(open, stop - open));
      i = stop;
      continue;
    }
    if (closing) {
      if (name == "g" && !groups.empty()) groups.pop_back();
      else if (name != "g" && name != "svg" && unread > 0) --unread;
      const std::size_t end = body.find('>', n);
      const std::size_t stop = end == std::string_view::npos ? body.size() : end + 1;
      out.append(body.substr(open, stop - open));
      i = stop;
      continue;
    }
    const std::optional<Tag> tag = ReadTag(body, n);
    if (!tag) {  // not read here: the rest as it is
      out.append(body.substr(open));
      return out;
    }
    const bool selfClosing = body[tag->end] == '/';
    const std::size_t end = body.find('>', tag->end);
    const std::size_t stop = end == std::string_view::npos ? body.size() : end + 1;
    const bool plain = unread == 0 && std::none_of(groups.begin(), groups.end(), [](bool g) { return g; });
    if (selfClosing && plain) {
      if (const auto rows = Rows(name, *tag); rows && (rows->second < top || rows->first > bottom)) {
        i = stop;
        continue;
      }
    }
    if (!selfClosing) {
      if (name == "g")
        groups.push_back(Has(*tag, "transform") || Has(*tag, "style") || Has(*tag, "stroke") ||
                         Has(*tag, "stroke-width") || Has(*tag, "id") || Has(*tag, "class"));
      else
        ++unread;
    }
    out.append(body.substr(open, stop - open));
    i = stop;
  }
  out.append(body.substr(i));
  return out;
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
  const std::optional<Tag> root = ReadTag(svg, open + 4);
  if (!root) return std::nullopt;
  const std::vector<Attribute>& attributes = root->attributes;
  const std::size_t rootEnd = root->end;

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
  // Shapes a pixel beyond the band still touch its edge rows.
  const double bandTop = vy + firstRow * unitsPerRow, bandBottom = vy + endRow * unitsPerRow;
  out.append(WithoutShapesOutside(svg.substr(rootEnd), bandTop - unitsPerRow, bandBottom + unitsPerRow));
  return out;
}

}  // namespace render
