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

// Writes a temporary file in the target's folder (created if missing, readable by the owner only),
// flushes it to storage, renames it over the target and flushes the folder. The file is readable by
// the owner only. On failure the target is untouched, the temporary file is removed, and *error
// says what went wrong. A target that already holds `contents` (and is the owner's only) is left
// as it is.
// A file the game can make again (a cache, a copy of shipped data) is still replaced whole but not
// flushed: a power cut may lose it, never leave half of it.
enum class Durability { Flushed, Rebuildable };
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view contents,
                     std::string* error = nullptr, Durability durability = Durability::Flushed);

// A process whose data folder is thrown away at its end (the bot's workers) writes every file as
// Rebuildable.
void SetEveryWriteRebuildable(bool rebuildable);

// Appends `bytes` to a log-like file (created readable by the owner only, its folder too, whatever
// the umask; a link in its place is not followed). False with *error when it cannot be written.
bool AppendToFile(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);

// Makes sure `path` exists as a file only its owner can read (created empty if missing, tightened
// if it is not): for files a library creates, such as a database, which then inherit its mode.
bool MakePrivateFile(const std::filesystem::path& path, std::string* error = nullptr);

// Temporary files of WriteFileAtomic for `path` carry this prefix in their name ("prefs.json.tmp-").
std::string AtomicTempPrefix(const std::filesystem::path& path);

// Removes temporary files of WriteFileAtomic for `path` left by a process that is gone (killed in
// the middle of a save); the target itself is intact beside them. Returns how many went. `ownToo`
// false leaves this process's alone: another thread may be writing the file at this moment.
int RemoveStaleTemporaries(const std::filesystem::path& path, bool ownToo = true);

// Renames an unusable file to "<name>.corrupt" (or ".corrupt.1", ... so no earlier copy is
// overwritten). False with *why set when it cannot be moved.
bool MoveAside(const std::filesystem::path& file, std::filesystem::path* movedTo, std::string* why);

// Tests: makes the next WriteFileAtomic stop after `bytes` bytes of the temporary file, as a crash
// would: the partial temporary file stays, the target is not replaced, the call fails.
void FailNextAtomicWriteForTesting(std::size_t bytes);

}  // namespace engine
