// The level text: any bytes give a level or an error that names a line, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "levels/LevelFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  LevelFields fields;
  const LevelParseOutcome outcome = ParseLevelText(text, fields, "fuzz.txt");
  if (outcome.error && outcome.error->Message().empty()) __builtin_trap();
  if (!outcome.error) CountJellyLayers(fields.levelSquaresFile);
  return 0;
}
