// The goal list of a level (Targets/Level<n>.json): a list of goals or an error naming the file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "levels/TargetObject.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  LevelError error;
  const auto level = Quince::Scripts::Targets::TargetLevel::FromJson(text, "fuzz.json", error);
  if (!level && error.Message().empty()) __builtin_trap();
  return 0;
}
