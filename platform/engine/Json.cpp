#include "platform/engine/Json.h"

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
        what = what.substr(0, at) + "; last read: '" + Excerpt(token, 32) + "'";
      }
      *error = Excerpt(what, 240);
    }
    return std::nullopt;
  }
}

}  // namespace engine
