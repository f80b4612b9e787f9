#pragma once
// The shipped data packed into one zip archive (stored or deflated entries), read through a
// ByteSource: a file on the desktop, SDL's RWops over the APK's assets on the phone. Only the
// central directory is read when it opens; an entry's bytes are read and inflated when asked for.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Bytes at positions of one opened file. ReadAt is called under the archive's lock.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::int64_t Size() = 0;
  // Exactly `size` bytes at `offset` into `out`; false if they cannot all be read.
  virtual bool ReadAt(std::int64_t offset, void* out, std::size_t size) = 0;
};

// Opens a file by the name it has for the platform (a path, or an asset name on the phone). Null
// when it cannot be opened.
using ByteSourceOpener = std::function<std::unique_ptr<ByteSource>(const std::string& name)>;

// The C library's files.
std::unique_ptr<ByteSource> OpenFileSource(const std::string& path);

class AssetArchive {
 public:
  // Null, with *error saying why, when the source is not an archive this reader takes.
  static std::unique_ptr<AssetArchive> Open(std::unique_ptr<ByteSource> source, std::string* error);

  bool Contains(std::string_view name) const;
  // The entry's bytes, checked against their recorded size and CRC. Nullopt (with *error) when the
  // entry is missing or damaged.
  std::optional<std::string> Read(std::string_view name, std::string* error = nullptr) const;
  // Names of the entries directly inside `folder` ("Sprites/UI"), files only, sorted.
  std::vector<std::string> List(std::string_view folder) const;
  std::size_t size() const { return entries_.size(); }

  // Larger entries are refused: nothing shipped comes near it, and a damaged size must not be
  // allocated.
  static constexpr std::uint32_t kMaxEntryBytes = 64u << 20;

 private:
  struct Entry {
    std::uint16_t method = 0;  // 0 stored, 8 deflated
    std::uint32_t crc = 0;
    std::uint32_t packedSize = 0, size = 0;
    std::uint32_t localHeader = 0;
  };
  AssetArchive() = default;
  std::unique_ptr<ByteSource> source_;
  std::int64_t sourceSize_ = 0;
  std::map<std::string, Entry, std::less<>> entries_;
  mutable std::mutex mutex_;  // the source has one read position
};

}  // namespace engine
