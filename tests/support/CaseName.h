#pragma once
// Readable names for parameterised cases in test listings (gtest would print the raw bytes).
#include <cctype>
#include <string>
#include <string_view>

namespace quince::test {

// "moves left, goal open" -> "MovesLeftGoalOpen": words capitalised, everything but letters and
// digits dropped, so the result is a valid gtest name.
inline std::string CaseName(std::string_view description) {
  std::string name;
  bool wordStart = true;
  for (const char c : description) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      name += wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
      wordStart = false;
    } else {
      wordStart = true;
    }
  }
  return name.empty() ? "Case" : name;
}

}  // namespace quince::test
