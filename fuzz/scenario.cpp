// The scenario format of `quince sim`: a scenario or a message naming the file and the field.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sim/ScenarioRunner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  if (!ParseScenario(text, "fuzz.json", error) && error.empty()) __builtin_trap();
  return 0;
}
