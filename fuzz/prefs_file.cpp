// The preference file as the store meets it at start: whatever prefs.json holds, reading gives
// values or defaults, a bad file is moved aside, and the next write leaves a good file.
// Works in a folder of its own under /dev/shm (or the temp folder) so the writes stay cheap.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/Files.h"
#include "platform/engine/Json.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"
#include "platform/engine/PlayerPrefs.h"

namespace fs = std::filesystem;
using engine::PlayerPrefs;

namespace {
const fs::path& Folder() {
  static const fs::path dir = [] {
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path d = base / ("quince-fuzz-prefs-" + std::to_string(::getpid()));
    fs::create_directories(d);
    engine::Paths::SetDataDir(d);
    engine::Debug::SetCapacity(64);
    return d;
  }();
  return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path& dir = Folder();
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) fs::remove_all(e.path(), ec);
  {
    std::ofstream out(dir / "prefs.json", std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  PlayerPrefs::Reload();
  PlayerPrefs::GetInt("OpenLevel", 1);
  PlayerPrefs::GetFloat("Volume", 1);
  PlayerPrefs::GetString("RememberMe");
  PlayerPrefs::SetInt("UnlockLevel", 7);

  const auto written = engine::ReadFile(dir / "prefs.json");
  const auto json = written ? engine::ParseJson(*written) : std::nullopt;
  if (!json || !json->is_object() || (*json)["UnlockLevel"] != 7) __builtin_trap();
  return 0;
}
