/*
 * Parses JSON with short, readable errors, finds repeated keys, and repairs text that is not valid
 * UTF-8. Both JSON entry points run CheckShape before the library sees the text, so NUL bytes and
 * excessive depth are refused first. Failures come back as an empty optional, not as an exception
 * from the parser.
 */
#include "platform/engine/Json.h"

#include <set>
#include <vector>

#include "platform/engine/Excerpt.h"

namespace engine {
namespace {

std::string Position(std::string_view text, std::size_t offset) {
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The parser stops at a NUL byte as if the text ended there, and it builds any depth it is given;
// both are checked here first, in one pass that skips over strings.
bool CheckShape(std::string_view text, std::string* error) {
  int depth = 0;
  bool inString = false, escaped = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\0') {
      if (error) *error = Position(text, i) + ": a NUL byte; a JSON text has none";
      return false;
    }
    if (inString) {
      // Only the one character after a backslash is skipped, so an escaped quote does not end the
      // string but a quote after an escaped backslash does.
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) {
        if (error)
          *error = Position(text, i) + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return false;
      }
    } else if (c == ']' || c == '}') {
      // May go below zero on a stray closing bracket; that error is left to the parser.
      --depth;
    }
  }
  return true;
}

}  // namespace

std::optional<Json> ParseJson(std::string_view text, std::string* error) {
  if (!CheckShape(text, error)) return std::nullopt;
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::exception& e) {
    if (error) {
      std::string what = e.what();
      // Drop the library's "[json.exception.parse_error.101] " tag; keep the position and reason.
      if (auto close = what.find("] "); !what.empty() && what[0] == '[' && close != std::string::npos)
        what.erase(0, close + 2);
      // The parser quotes the token it stopped in, which can be the rest of a huge line.
      const std::string lastRead = "; last read: '";
      if (auto at = what.find(lastRead); at != std::string::npos) {
        std::string token = what.substr(at + lastRead.size());
        if (!token.empty() && token.back() == '\'') token.pop_back();
        // The token is cut before the whole message is, so a long one cannot use up the room for
        // the rest.
        what = what.substr(0, at) + "; last read: '" + Excerpt(token, 32) + "'";
      }
      *error = Excerpt(what, 240);
    }
    return std::nullopt;
  }
}

namespace {
// Remembers the keys of each open object; stops at the first one seen twice.
struct DuplicateFinder : nlohmann::json_sax<Json> {
  // Grows and shrinks in step with path, so the last entry of each belongs to the innermost open
  // container.
  std::vector<std::set<std::string>> open;  // one per object, empty marker for arrays
  std::vector<std::string> path;
  std::optional<std::string> found;

  bool key(string_t& k) override {
    if (!open.back().insert(k).second) {
      std::string where;
      // The last path entry is this object's own previous key, so it is left out. In
      // {"a":[{"b":1,"b":2}]} the result is "a.[].b".
      for (std::size_t i = 0; i + 1 < path.size(); ++i) where += path[i] + ".";
      found = where + k;
      return false;
    }
    path.back() = k;
    return true;
  }
  bool start_object(std::size_t) override {
    open.emplace_back();
    path.emplace_back();
    return true;
  }
  bool end_object() override {
    open.pop_back();
    path.pop_back();
    return true;
  }
  bool start_array(std::size_t) override {
    // Pushes an unused set only to keep both stacks level, which lets end_array share end_object.
    open.emplace_back();
    path.emplace_back("[]");
    return true;
  }
  bool end_array() override { return end_object(); }
  // Values do not matter here; returning true keeps the parser going.
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
};
}  // namespace

// An empty result means either no repeated key or a text that failed before one was met. A repeat
// found ahead of a syntax error is still reported, because parsing stops there.
std::optional<std::string> DuplicateJsonKey(std::string_view text) {
  if (!CheckShape(text, nullptr)) return std::nullopt;
  DuplicateFinder finder;
  try {
    Json::sax_parse(text.begin(), text.end(), &finder);
  } catch (const Json::exception&) {
    return std::nullopt;
  }
  return finder.found;
}

std::string ReplaceInvalidUtf8(std::string_view text, bool* replaced) {
  std::string out;
  out.reserve(text.size());
  bool any = false;
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte gives the sequence length; 0 marks a byte that cannot start one, such as a
    // stray continuation byte.
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    bool ok = n > 0 && i + n <= text.size();
    for (std::size_t k = 1; ok && k < n; ++k) ok = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    if (ok && n > 1) {  // no overlong forms, surrogates or code points past U+10FFFF
      const unsigned char d = static_cast<unsigned char>(text[i + 1]);
      // For example, C1 81 would be a two-byte "A", ED A0 starts a surrogate, and F4 90 lies past
      // the last code point.
      ok = !(n == 2 && c < 0xC2) && !(n == 3 && c == 0xE0 && d < 0xA0) && !(n == 3 && c == 0xED && d >= 0xA0) &&
           !(n == 4 && c == 0xF0 && d < 0x90) && !(n == 4 && (c > 0xF4 || (c == 0xF4 && d >= 0x90)));
    }
    if (ok) {
      out.append(text.substr(i, n));
      i += n;
    } else {
      out += "\xEF\xBF\xBD";
      any = true;
      // Moves on by one byte only, so a valid character right after a broken sequence survives: E2
      // 82 41 becomes two replacement characters and "A".
      ++i;
    }
  }
  if (replaced) *replaced = any;
  return out;
}

}  // namespace engine
