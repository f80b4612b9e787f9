// The player record (myFile.txt, the cloud's replies): any bytes are refused with a reason or give
// a record whose checked values are in range; a checked record writes and reads back the same,
// and checking it again changes nothing.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/engine/Log.h"
#include "services/GameData.h"
#include "services/RecordCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Debug::SetCapacity(64);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto record = GameData::FromJson(text, &error);
  if (!record) {
    if (error.empty() || error.size() > 400) __builtin_trap();  // a reason, and a short one
    return 0;
  }
  CheckRecordValues(*record);
  const std::string json = record->ToJson();
  auto again = GameData::FromJson(json, &error);
  if (!again || CheckRecordValues(*again) != 0 || !(*again == *record)) __builtin_trap();
  return 0;
}
