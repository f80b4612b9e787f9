/*
 * Serves data files by name from a folder or a zip archive, choosing on each call by the suffix of
 * the current resource root. Read, Exists and List clean the name with Normalise, then ask Archive
 * for the shared open archive. Null from it means either a folder root or an archive that failed
 * to open, so callers test the root's name again to tell these apart. The opener, root and archive
 * sit in one State under a mutex, and file contents are read outside that lock.
 */
#include "platform/engine/Assets.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>

#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

// A set root with a null archive records a failed opening, which is not tried again until the root
// or opener changes or the process forks.
struct State {
  std::mutex mutex;
  ByteSourceOpener opener = OpenFileSource;
  std::string root;  // the root the archive below was opened from
  std::shared_ptr<const AssetArchive> archive;
};

State& Shared() {
  static State s;
  return s;
}

// A process forked from this one (the bot's workers) would share the archive's open file and so its
// read position with every other: each reads from a file of its own instead.
std::atomic<bool> g_forked{false};
// Runs in the child during fork, so it only sets a flag; the reopening is left to the next Archive
// call.
void MarkForked() { g_forked = true; }

// Case matters: "data.pak" is an archive, "data.PAK" a folder. The length is tested first because
// the subtraction would wrap for a shorter root.
bool IsArchiveName(const std::string& root) {
  const auto ends = [&](std::string_view suffix) {
    return root.size() >= suffix.size() && root.compare(root.size() - suffix.size(), suffix.size(), suffix) == 0;
  };
  return ends(".pak") || ends(".zip");
}

std::optional<std::string> ReadWhole(const ByteSourceOpener& opener, const std::string& path) {
  std::unique_ptr<ByteSource> source = opener(path);
  if (!source) return std::nullopt;
  const std::int64_t size = source->Size();
  // A negative size is a source that could not tell its length. Loose files get the same 64 MiB
  // limit as archive entries.
  if (size < 0 || size > AssetArchive::kMaxEntryBytes) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  if (!source->ReadAt(0, bytes.data(), bytes.size())) return std::nullopt;
  return bytes;
}

// The archive of the current root (opened on first use, again when the root changes); null for
// a folder root, or when it cannot be opened (logged once per root).
std::shared_ptr<const AssetArchive> Archive(std::string* root, ByteSourceOpener* opener) {
  State& s = Shared();
  std::lock_guard lock(s.mutex);
  *root = Paths::ResourceRoot().string();
  *opener = s.opener;
  if (!IsArchiveName(*root)) return nullptr;
  // The static registers the handler just once, and before the first archive is opened, so a later
  // fork that inherits an open archive is noticed.
  static const bool watched = pthread_atfork(nullptr, nullptr, MarkForked) == 0;
  (void)watched;
  // An archive root is never empty, so clearing the stored one forces the reopening below, once
  // per fork.
  if (g_forked.exchange(false)) s.root.clear();
  if (s.root != *root) {
    // Stored before the attempt, so a failure is remembered and not logged again on every call.
    s.root = *root;
    std::string error;
    s.archive = AssetArchive::Open(s.opener(*root), &error);
    if (!s.archive) Debug::LogError("The game's data \"" + *root + "\" cannot be read: " + error + ".");
  }
  return s.archive;
}

}  // namespace

std::string Assets::Normalise(std::string_view name) {
  // Refuses absolute names, drive prefixes such as "C:", and embedded zero bytes, which would cut
  // the path short in C calls.
  if (name.empty() || name.find('\0') != std::string_view::npos || name.front() == '/' || name.front() == '\\' ||
      (name.size() >= 2 && name[1] == ':'))
    return {};
  std::string out;
  std::size_t start = 0;
  // Splits at either slash: "Sprites//./UI\x.svg" becomes "Sprites/UI/x.svg", while "a/../b" gives
  // an empty result. Only a whole ".." part is refused, so "a..b" passes.
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view part = name.substr(start, end - start);
    if (part == "..") return {};
    if (!part.empty() && part != ".") {
      if (!out.empty()) out += '/';
      out += part;
    }
    start = end + 1;
  }
  return out;
}

std::optional<std::string> Assets::Read(std::string_view name) {
  const std::string clean = Normalise(name);
  if (clean.empty()) return std::nullopt;
  std::string root;
  ByteSourceOpener opener;
  if (auto archive = Archive(&root, &opener)) {
    // Tested first so that a missing entry stays silent; an error from Read below then means
    // damage and is logged.
    if (!archive->Contains(clean)) return std::nullopt;
    std::string error;
    auto bytes = archive->Read(clean, &error);
    if (!bytes) Debug::LogError("\"" + clean + "\" in \"" + root + "\" cannot be read: " + error + ".");
    return bytes;
  }
  if (IsArchiveName(root)) return std::nullopt;  // an archive that cannot be opened
  const fs::path file = fs::path(root) / clean;
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return std::nullopt;
  auto bytes = ReadWhole(opener, file.string());
  if (!bytes) Debug::LogError("\"" + file.string() + "\" cannot be read.");
  return bytes;
}

bool Assets::Exists(std::string_view name) {
  const std::string clean = Normalise(name);
  if (clean.empty()) return false;
  std::string root;
  ByteSourceOpener opener;
  if (auto archive = Archive(&root, &opener)) return archive->Contains(clean);
  std::error_code ec;
  return !IsArchiveName(root) && fs::is_regular_file(fs::path(root) / clean, ec);
}

std::vector<std::string> Assets::List(std::string_view folder) {
  const std::string clean = Normalise(folder);
  std::string root;
  ByteSourceOpener opener;
  if (auto archive = Archive(&root, &opener)) return archive->List(clean);
  std::vector<std::string> names;
  if (IsArchiveName(root)) return names;
  std::error_code ec;
  // The error_code forms end the loop instead of throwing, so a missing folder gives an empty
  // list.
  for (fs::directory_iterator it(fs::path(root) / clean, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec)) names.push_back(it->path().filename().string());
  // Directory order is unspecified; sorting gives the same order as the archive's map.
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<std::string> Assets::ReadPathOrAsset(const std::string& name) {
  if (!fs::path(name).is_absolute()) return Read(name);
  ByteSourceOpener opener;
  {
    // Only the opener is copied under the lock; an absolute path needs neither the root nor the
    // archive.
    std::lock_guard lock(Shared().mutex);
    opener = Shared().opener;
  }
  std::error_code ec;
  if (!fs::is_regular_file(name, ec)) return std::nullopt;
  return ReadWhole(opener, name);
}

bool Assets::PathOrAssetExists(const std::string& name) {
  std::error_code ec;
  return fs::path(name).is_absolute() ? fs::is_regular_file(name, ec) : Exists(name);
}

// Goes by the name alone, so it is true even for an archive that cannot be opened.
bool Assets::Packed() { return IsArchiveName(Paths::ResourceRoot().string()); }

std::string Assets::Where(std::string_view name) { return Paths::ResourceRoot().string() + ": " + std::string(name); }

// An empty opener restores the C library's files. A Read in progress holds its own shared_ptr, so
// the old archive lives until that call ends.
void Assets::SetOpener(ByteSourceOpener opener) {
  State& s = Shared();
  std::lock_guard lock(s.mutex);
  s.opener = opener ? std::move(opener) : ByteSourceOpener(OpenFileSource);
  s.root.clear();  // opened again through the new one
  s.archive.reset();
}

}  // namespace engine
