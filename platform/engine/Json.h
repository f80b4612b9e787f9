#pragma once
// JSON for saves, level goals and service records. Objects keep their fields in insertion order so
// what we write is stable and reads like what the code built.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

using Json = nlohmann::ordered_json;

// Deeper nesting than any of our files uses. A value nested further is refused before it is built:
// copying, comparing and writing a value recurse once per level.
inline constexpr int kMaxJsonDepth = 64;

// nullopt on a syntax error, nesting deeper than kMaxJsonDepth, or bytes after the value (a NUL
// byte included); *error then gives the position ("line 3, column 7: ...").
std::optional<Json> ParseJson(std::string_view text, std::string* error = nullptr);

// The first key an object of `text` gives twice (where: "a.b"), or nullopt; the parser keeps the
// last silently. Meant for text ParseJson took.
std::optional<std::string> DuplicateJsonKey(std::string_view text);

// `text` with every byte that does not belong to a UTF-8 sequence replaced by U+FFFD; *replaced
// says whether any was.
std::string ReplaceInvalidUtf8(std::string_view text, bool* replaced = nullptr);

// One line, no spaces. Invalid UTF-8 in strings is replaced rather than thrown on: a save must not
// fail because of one odd player name.
inline std::string DumpCompact(const Json& j) {
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace engine
