#include "platform/engine/PlayerPrefs.h"

#include <climits>
#include <cmath>
#include <mutex>
#include <optional>

#include "platform/engine/Excerpt.h"
#include "platform/engine/Files.h"
#include "platform/engine/Json.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"
#include "platform/engine/SaveStatus.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

struct Store {
  std::mutex mutex;
  std::optional<fs::path> file;  // the file the entries were read from; empty until first use
  fs::path dir;                  // the data folder it is in
  Json entries = Json::object();
  // False when a bad file could not be moved aside: writing would overwrite the player's data.
  bool writable = true;
  // The last write failed: the next Set writes the whole store even when its value is unchanged.
  bool dirty = false;
  int batches = 0;       // open Batch objects
  bool pending = false;  // a change waits for the last batch to end
};

Store& S() {
  static Store s;
  return s;
}


// No key of the game is longer than a few dozen characters, nor a value longer than a short text:
// anything far beyond is junk that would be written again at every save.
constexpr std::size_t kMaxKeyBytes = 256, kMaxValueBytes = 64 * 1024;

void DropOverlong(Json& entries) {
  for (auto it = entries.begin(); it != entries.end();) {
    const bool longKey = it.key().size() > kMaxKeyBytes;
    const bool longValue = it.value().is_string() && it.value().get_ref<const std::string&>().size() > kMaxValueBytes;
    if (!longKey && !longValue) {
      ++it;
      continue;
    }
    Debug::LogError("PlayerPrefs: the key \"" + Excerpt(it.key(), 40) + "\" is dropped: its " +
                    (longKey ? "name" : "value") + " is far longer than any of the game's.");
    it = entries.erase(it);
  }
}

void Load(Store& s, const fs::path& dir) {
  const fs::path file = dir / PlayerPrefs::FileName();
  s.file = file;
  s.dir = dir;
  s.entries = Json::object();
  s.writable = true;
  s.dirty = false;
  s.pending = false;
  RemoveStaleTemporaries(file);

  std::error_code ec;
  if (!fs::exists(fs::symlink_status(file, ec))) return;  // first run

  std::string problem;
  if (auto text = ReadFile(file)) {
    std::string parseError;
    if (auto json = ParseJson(*text, &parseError)) {
      if (json->is_object()) {
        if (auto twice = DuplicateJsonKey(*text))
          Debug::LogError("PlayerPrefs: \"" + file.string() + "\" gives \"" + Excerpt(*twice) + "\" twice; the last is used.");
        s.entries = std::move(*json);
        DropOverlong(s.entries);
        return;
      }
      problem = "it does not hold a JSON object";
    } else {
      problem = "it is not valid JSON (" + parseError + ")";
    }
  } else {
    problem = "it cannot be read";
  }

  fs::path movedTo;
  std::string why;
  if (MoveAside(file, &movedTo, &why)) {
    Debug::LogError("PlayerPrefs: \"" + file.string() + "\" is unusable: " + problem + ". Kept it as \"" +
                    movedTo.string() + "\" and started with empty preferences.");
  } else {
    s.writable = false;
    Debug::LogError("PlayerPrefs: \"" + file.string() + "\" is unusable: " + problem +
                    ", and it could not be moved aside (" + why +
                    "). Started with empty preferences that will not be saved, so the file is left as it is.");
  }
}

// The data folder can change (the program sets the real one at start-up, tests use their own):
// the store always follows the current one.
Store& Loaded() {
  Store& s = S();
  const fs::path& dir = Paths::DataDir();
  if (!s.file || s.dir.native() != dir.native()) Load(s, dir);
  return s;
}

bool SaveLocked(Store& s) {
  if (s.batches > 0) {
    s.pending = true;
    return true;
  }
  s.pending = false;
  std::string error;
  if (!s.writable) {
    error = "\"" + s.file->string() + "\" could not be moved aside earlier";
  } else {
    const std::string text = s.entries.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    WriteFileAtomic(*s.file, text, &error);
  }
  s.dirty = !error.empty();
  SaveStatus::Report("preferences", !s.dirty, error);
  if (s.dirty) Debug::LogError("PlayerPrefs: could not save: " + error + ". It is tried again at the next change.");
  return !s.dirty;
}

const Json* Find(Store& s, std::string_view key) {
  auto it = s.entries.find(std::string(key));
  return it == s.entries.end() ? nullptr : &*it;
}

void Put(std::string_view key, Json value, bool writeNow = true) {
  Store& s = S();
  std::lock_guard lock(s.mutex);
  Loaded();
  Json& slot = s.entries[std::string(key)];
  // Same kind and value: nothing to write. (A non-negative int read back from the file is unsigned.)
  const bool sameKind = slot.type() == value.type() || (slot.is_number_integer() && value.is_number_integer());
  if (sameKind && slot == value && !s.dirty) return;
  slot = std::move(value);
  if (writeNow) SaveLocked(s);
}

}  // namespace

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
  Store& s = S();
  std::lock_guard lock(s.mutex);
  const Json* v = Find(Loaded(), key);
  if (!v) return defaultValue;
  if (v->is_number_unsigned()) {
    const auto u = v->get<std::uint64_t>();
    return u <= std::uint64_t(INT_MAX) ? static_cast<int>(u) : defaultValue;
  }
  if (v->is_number_integer()) {
    const auto i = v->get<std::int64_t>();
    return i >= INT_MIN && i <= INT_MAX ? static_cast<int>(i) : defaultValue;
  }
  return defaultValue;
}

void PlayerPrefs::SetInt(std::string_view key, int value) { Put(key, Json(std::int64_t(value))); }

void PlayerPrefs::SetIntWithNextWrite(std::string_view key, int value) { Put(key, Json(std::int64_t(value)), false); }

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
  Store& s = S();
  std::lock_guard lock(s.mutex);
  const Json* v = Find(Loaded(), key);
  return v && v->is_number_float() ? static_cast<float>(v->get<double>()) : defaultValue;
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
  if (!std::isfinite(value)) {
    // JSON has no infinity or NaN; storing one would quietly turn into null.
    Debug::LogError("PlayerPrefs: SetFloat(\"" + std::string(key) + "\") refused a value that is not a finite number.");
    return;
  }
  Put(key, Json(double(value)));
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  Store& s = S();
  std::lock_guard lock(s.mutex);
  const Json* v = Find(Loaded(), key);
  return v && v->is_string() ? v->get<std::string>() : std::string(defaultValue);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) { Put(key, Json(std::string(value))); }

bool PlayerPrefs::HasKey(std::string_view key) {
  Store& s = S();
  std::lock_guard lock(s.mutex);
  return Find(Loaded(), key) != nullptr;
}

void PlayerPrefs::DeleteKey(std::string_view key) {
  Store& s = S();
  std::lock_guard lock(s.mutex);
  Loaded();
  if (s.entries.erase(std::string(key)) > 0) SaveLocked(s);
}

void PlayerPrefs::DeleteAll() {
  Store& s = S();
  std::lock_guard lock(s.mutex);
  Loaded();
  s.entries = Json::object();
  SaveLocked(s);
}

PlayerPrefs::Batch::Batch() {
  Store& s = S();
  std::lock_guard lock(s.mutex);
  ++s.batches;
}

PlayerPrefs::Batch::~Batch() {
  Store& s = S();
  std::lock_guard lock(s.mutex);
  if (--s.batches == 0 && s.pending && s.file) SaveLocked(s);
}

bool PlayerPrefs::Save() {
  Store& s = S();
  std::lock_guard lock(s.mutex);
  Loaded();
  return SaveLocked(s);
}

void PlayerPrefs::Reload() {
  Store& s = S();
  std::lock_guard lock(s.mutex);
  s.file.reset();
  s.entries = Json::object();
  s.writable = true;
  s.dirty = false;
  s.pending = false;
}

}  // namespace engine
