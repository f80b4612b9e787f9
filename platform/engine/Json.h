#pragma once
// JSON for saves, level goals and service records. Objects keep their fields in insertion order so
// what we write is stable and reads like what the code built.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

using Json = nlohmann::ordered_json;

// nullopt on a syntax error; *error then gives the position ("line 3, column 7: ...").
inline std::optional<Json> ParseJson(std::string_view text, std::string* error = nullptr) {
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::exception& e) {
    if (error) {
      std::string what = e.what();
      // Drop the library's "[json.exception.parse_error.101] " tag; keep the position and reason.
      if (auto close = what.find("] "); !what.empty() && what[0] == '[' && close != std::string::npos)
        what.erase(0, close + 2);
      *error = std::move(what);
    }
    return std::nullopt;
  }
}

// One line, no spaces. Invalid UTF-8 in strings is replaced rather than thrown on: a save must not
// fail because of one odd player name.
inline std::string DumpCompact(const Json& j) {
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace engine
