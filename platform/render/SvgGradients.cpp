/*
 * Copies SVG text and changes only coordinate values inside the opening tags of linear and radial
 * gradients. PortableGradients finds each tag and RewriteTag goes through its attributes; the rest
 * passes through byte for byte. It scans text rather than parsing XML, and recognises attributes
 * written as name="value".
 */
#include "platform/render/SvgGradients.h"

#include <charconv>
#include <cstdio>

namespace render {
namespace {

constexpr std::string_view kCoordinates[] = {"x1", "y1", "x2", "y2", "cx", "cy", "fx", "fy", "r"};

bool IsCoordinate(std::string_view name) {
  for (std::string_view c : kCoordinates)
    if (name == c) return true;
  return false;
}

// One gradient's opening tag with its plain-number coordinates as percentages.
std::string RewriteTag(std::string_view tag) {
  // Coordinates in user space are lengths, not fractions of the shape, so they must stay as they
  // are.
  if (tag.find("userSpaceOnUse") != std::string_view::npos) return std::string(tag);
  std::string out;
  std::size_t i = 0;
  while (i < tag.size()) {
    const std::size_t eq = tag.find("=\"", i);
    if (eq == std::string_view::npos) break;
    std::size_t nameStart = eq;
    while (nameStart > i && tag[nameStart - 1] != ' ' && tag[nameStart - 1] != '\t' && tag[nameStart - 1] != '\n')
      --nameStart;
    const std::size_t valueStart = eq + 2, valueEnd = tag.find('"', valueStart);
    if (valueEnd == std::string_view::npos) break;
    const std::string_view name = tag.substr(nameStart, eq - nameStart);
    const std::string_view value = tag.substr(valueStart, valueEnd - valueStart);
    out.append(tag.substr(i, valueStart - i));
    double number = 0;
    const auto parsed = std::from_chars(value.data(), value.data() + value.size(), number);
    // The whole value must be a number: "0.5" becomes "50%", while "50%" stops the parser at the
    // percent sign and is kept.
    if (IsCoordinate(name) && parsed.ec == std::errc() && parsed.ptr == value.data() + value.size()) {
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "%g%%", number * 100.0);
      out.append(buffer);
    } else {
      out.append(value);
    }
    // Stops on the closing quote, which the next append copies along with what follows.
    i = valueEnd;
  }
  out.append(tag.substr(i));
  return out;
}

}  // namespace

std::string PortableGradients(std::string_view svg) {
  std::string out;
  out.reserve(svg.size() + 64);
  std::size_t i = 0;
  while (i < svg.size()) {
    const std::size_t linear = svg.find("<linearGradient", i), radial = svg.find("<radialGradient", i);
    // npos is the largest value, so min picks whichever tag comes first, or npos when neither is
    // left.
    const std::size_t start = std::min(linear, radial);
    if (start == std::string_view::npos) break;
    const std::size_t end = svg.find('>', start);
    if (end == std::string_view::npos) break;
    out.append(svg.substr(i, start - i));
    out.append(RewriteTag(svg.substr(start, end - start)));
    i = end;
  }
  out.append(svg.substr(i));
  return out;
}

}  // namespace render
