/*
 * Finds a picture's format and declared size without decoding any pixels. ReadPictureHeader picks
 * the format from the leading bytes, or from a root svg tag, lets the matching reader fill in
 * width and height, then applies the same size limits to all three formats. Failures store their
 * reason in error and return false; the header may be partly filled by then, so use it only after
 * true.
 */
#include "platform/render/PictureHeader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

namespace render {
namespace {

// Most significant byte first: 0x01 0x02 gives 258. The cast stops a signed char from spreading
// its sign bit over v. Callers check beforehand that all the bytes lie inside b.
std::uint32_t Be(std::string_view b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | std::uint8_t(b[at + i]);
  return v;
}

bool Fail(std::string& error, std::string why) {
  error = std::move(why);
  return false;
}

bool Png(std::string_view b, PictureHeader& h, std::string& error) {
  // The signature takes 8 bytes and the chunk length 4, which puts the type at 12, the width at 16
  // and the height at 20; hence 24 bytes.
  if (b.size() < 24 || b.substr(12, 4) != "IHDR") return Fail(error, "the PNG picture has no header");
  // The cap keeps a value above the range of int from turning negative.
  h.width = int(std::min<std::uint32_t>(Be(b, 16, 4), 1u << 30));
  h.height = int(std::min<std::uint32_t>(Be(b, 20, 4), 1u << 30));
  return true;
}

// The size is in the frame header (SOF); every segment before it says its own length.
bool Jpeg(std::string_view b, PictureHeader& h, std::string& error) {
  // Starts after the two-byte start-of-image marker, which the caller has matched.
  std::size_t at = 2;
  while (at + 4 <= b.size()) {
    if (std::uint8_t(b[at]) != 0xFF) return Fail(error, "the JPEG picture is damaged before its size");
    const std::uint8_t marker = std::uint8_t(b[at + 1]);
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
      at += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) break;  // end, or image data without a frame header
    const std::size_t length = Be(b, at + 2, 2);
    if (length < 2) return Fail(error, "the JPEG picture is damaged before its size");
    // C4, C8 and CC fall inside the range but do not start a frame, so they are skipped by length
    // like other segments.
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      // The length counts its own two bytes, then precision, height and width: 7 in all. With the
      // two marker bytes before it, the width ends at at + 9.
      if (length < 7 || at + 9 > b.size()) break;
      h.height = int(Be(b, at + 5, 2));
      h.width = int(Be(b, at + 7, 2));
      return true;
    }
    // The length leaves out the marker: a segment at 2 with length 16 puts the next marker at 20.
    at += 2 + length;
  }
  return Fail(error, "the JPEG picture does not say its size");
}

bool Space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The attributes of the root <svg> element, after any prolog, comments and doctype; nullopt when
// the first element is something else.
std::optional<std::string_view> SvgRootTag(std::string_view b) {
  std::size_t at = b.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  auto skipPast = [&](std::string_view end) {
    const auto e = b.find(end, at);
    // An unclosed construct moves to the end of the bytes, which ends the loop with nullopt.
    at = e == std::string_view::npos ? b.size() : e + end.size();
  };
  while (at < b.size()) {
    if (Space(b[at])) {
      ++at;
    } else if (b.substr(at, 4) == "<!--") {
      skipPast("-->");
    } else if (b.substr(at, 2) == "<?") {
      skipPast("?>");
    } else if (b.substr(at, 9) == "<!DOCTYPE") {
      // A '[' before the first '>' opens an internal subset, whose declarations contain '>'
      // themselves, so the end is then "]>". Without a '[' find returns npos, the largest value,
      // and the plain '>' is chosen.
      const auto bracket = b.find('[', at), close = b.find('>', at);
      skipPast(bracket < close ? "]>" : ">");
    } else if (b.substr(at, 4) == "<svg" && at + 4 < b.size() && (Space(b[at + 4]) || b[at + 4] == '>' || b[at + 4] == '/')) {
      const auto end = b.find('>', at);
      if (end == std::string_view::npos) return std::nullopt;
      return b.substr(at + 4, end - at - 4);
    } else {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// Steps through whole attributes instead of searching for the name, so "width" matches neither
// "stroke-width" nor text inside another value. The first match wins; a value with no opening or
// closing quote ends the search.
std::optional<std::string_view> Attribute(std::string_view tag, std::string_view name) {
  std::size_t at = 0;
  while (at < tag.size()) {
    while (at < tag.size() && Space(tag[at])) ++at;
    const std::size_t nameStart = at;
    while (at < tag.size() && !Space(tag[at]) && tag[at] != '=') ++at;
    const std::string_view found = tag.substr(nameStart, at - nameStart);
    while (at < tag.size() && Space(tag[at])) ++at;
    if (at >= tag.size() || tag[at] != '=') {
      if (at == nameStart) ++at;  // a stray character
      continue;
    }
    ++at;
    while (at < tag.size() && Space(tag[at])) ++at;
    if (at >= tag.size() || (tag[at] != '"' && tag[at] != '\'')) return std::nullopt;
    const char quote = tag[at++];
    const auto close = tag.find(quote, at);
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view value = tag.substr(at, close - at);
    at = close + 1;
    if (found == name) return value;
  }
  return std::nullopt;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && Space(s.front())) s.remove_prefix(1);
  while (!s.empty() && Space(s.back())) s.remove_suffix(1);
  return s;
}

// A length in pixels at 96 per inch; nullopt for a percentage or anything not a length.
std::optional<double> Length(std::string_view text) {
  text = Trim(text);
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || !std::isfinite(v)) return std::nullopt;
  // The number stops at the first character that cannot belong to it and the rest is the unit:
  // "72pt" gives 72 × 96 / 72 = 96, while "50%" matches no unit.
  const std::string_view unit = Trim(text.substr(std::size_t(end - text.data())));
  static constexpr std::pair<std::string_view, double> kUnits[] = {
      {"", 1}, {"px", 1}, {"pt", 96.0 / 72}, {"pc", 16}, {"mm", 96 / 25.4}, {"cm", 96 / 2.54}, {"in", 96},
      {"em", 16}, {"ex", 8}};
  for (const auto& [name, scale] : kUnits)
    if (unit == name) return v * scale;
  return std::nullopt;
}

std::optional<std::pair<double, double>> ViewBoxSize(std::string_view text) {
  double n[4];
  const char* p = text.data();
  const char* end = p + text.size();
  for (double& v : n) {
    while (p < end && (Space(*p) || *p == ',')) ++p;
    const auto r = std::from_chars(p, end, v);
    if (r.ec != std::errc() || !std::isfinite(v)) return std::nullopt;
    p = r.ptr;
  }
  // The first two numbers are the box's origin: "0 0 24 32" gives 24 by 32.
  return std::pair{n[2], n[3]};
}

bool Svg(std::string_view tag, PictureHeader& h, std::string& error) {
  std::optional<double> w, hgt;
  if (auto a = Attribute(tag, "width")) w = Length(*a);
  if (auto a = Attribute(tag, "height")) hgt = Length(*a);
  // The sizes are replaced as a pair: a width of 100 without a usable height, beside a viewBox of
  // "0 0 24 32", gives 24 by 32, not 100.
  if (!w || !hgt) {
    const auto box = Attribute(tag, "viewBox");
    const auto size = box ? ViewBoxSize(*box) : std::nullopt;
    if (!size) return Fail(error, "the SVG picture does not say its size");
    w = size->first;
    hgt = size->second;
  }
  // Rounds up, so 23.2 becomes 24, and caps before the conversion because a double outside the
  // range of int has no defined result. Anything below 1 becomes 0, which ReadPictureHeader
  // refuses.
  auto pixels = [](double v) { return v >= 1 ? int(std::min(std::ceil(v), double(1 << 30))) : 0; };
  h.width = pixels(*w);
  h.height = pixels(*hgt);
  return true;
}

}  // namespace

bool ReadPictureHeader(std::string_view b, int maxSide, PictureHeader& header, std::string& error) {
  bool known = false;
  if (b.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) {
    header.format = PictureFormat::Png;
    known = Png(b, header, error);
  } else if (b.size() >= 3 && b.substr(0, 3) == "\xFF\xD8\xFF") {
    header.format = PictureFormat::Jpeg;
    known = Jpeg(b, header, error);
  } else if (auto tag = SvgRootTag(b.substr(0, 64 * 1024))) {
    // The root tag must end within the first 64 KB, prolog included, to be recognised.
    header.format = PictureFormat::Svg;
    // XML has no NUL; the SVG parser reads C strings, and one cut short by a NUL leaks.
    if (b.find('\0') != std::string_view::npos) return Fail(error, "the SVG picture holds a NUL byte");
    known = Svg(*tag, header, error);
  } else {
    return Fail(error, "the bytes are not a PNG, JPEG or SVG picture");
  }
  if (!known) return false;
  if (header.width < 1 || header.height < 1) return Fail(error, "the picture declares no size");
  if (header.width > maxSide || header.height > maxSide)
    return Fail(error, "the picture declares " + std::to_string(header.width) + " × " + std::to_string(header.height) +
                           " pixels, more than " + std::to_string(maxSide) + " a side");
  return true;
}

}  // namespace render
