#pragma once
// Whole-file reads and crash-safe writes. Every save of the game goes through WriteFileAtomic: the
// target holds either the old or the new contents, never a mix.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The file's bytes, or nullopt when it is missing, not a regular file or unreadable.
std::optional<std::string> ReadFile(const std::filesystem::path& path);

// Writes a temporary file in the target's folder (created if missing), flushes it to storage and
// renames it over the target. On failure the target is untouched, the temporary file is removed,
// and *error says what went wrong.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view contents,
                     std::string* error = nullptr);

// Temporary files of WriteFileAtomic for `path` carry this prefix in their name ("prefs.json.tmp-").
std::string AtomicTempPrefix(const std::filesystem::path& path);

// Tests: makes the next WriteFileAtomic stop after `bytes` bytes of the temporary file, as a crash
// would: the partial temporary file stays, the target is not replaced, the call fails.
void FailNextAtomicWriteForTesting(std::size_t bytes);

}  // namespace engine
