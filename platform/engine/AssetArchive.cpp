/*
 * Reads a zip archive through a ByteSource in two stages. Opening finds the end record in the
 * file's tail, loads the whole central directory and turns it into a sorted map from names to
 * sizes, method, CRC and header position. Reading looks a name up there, finds the data behind its
 * local header, unpacks it if needed and checks the CRC before returning it. The map is not
 * changed after opening, so only reads of the source take the mutex.
 */
#include "platform/engine/AssetArchive.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace engine {
namespace {

constexpr std::uint32_t kEndSignature = 0x06054b50, kCentralSignature = 0x02014b50, kLocalSignature = 0x04034b50;
constexpr std::size_t kEndSize = 22, kCentralSize = 46, kLocalSize = 30;

// Zip fields are little-endian and may sit at odd addresses, so they are built byte by byte: 0x50
// 0x4b gives 0x4b50 on any host.
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
// Each byte is widened before the shift; as a plain int, a top byte of 0x80 or more would overflow
// the sign bit.
std::uint32_t U32(const unsigned char* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

void Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// Owns the FILE and closes it. ReadAt seeks every time, so it does not matter that Size leaves the
// position at the end.
class FileSource final : public ByteSource {
 public:
  explicit FileSource(std::FILE* f) : f_(f) {}
  ~FileSource() override { std::fclose(f_); }
  std::int64_t Size() override {
    if (std::fseek(f_, 0, SEEK_END) != 0) return -1;
    return std::ftell(f_);
  }
  bool ReadAt(std::int64_t offset, void* out, std::size_t size) override {
    return std::fseek(f_, static_cast<long>(offset), SEEK_SET) == 0 && std::fread(out, 1, size, f_) == size;
  }

 private:
  std::FILE* f_;
};

// `out` must already have the expected length. A longer stream stops before Z_STREAM_END and a
// shorter one leaves avail_out above 0, so both fail.
bool Inflate(const std::string& packed, std::string& out) {
  z_stream z{};
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return false;  // raw deflate, as zip stores it
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  z.avail_in = static_cast<uInt>(packed.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = inflate(&z, Z_FINISH);
  const bool whole = rc == Z_STREAM_END && z.avail_out == 0;
  inflateEnd(&z);
  return whole;
}

}  // namespace

std::unique_ptr<ByteSource> OpenFileSource(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return nullptr;
  return std::make_unique<FileSource>(f);
}

std::unique_ptr<AssetArchive> AssetArchive::Open(std::unique_ptr<ByteSource> source, std::string* error) {
  if (!source) {
    Fail(error, "cannot be opened");
    return nullptr;
  }
  const std::int64_t total = source->Size();
  if (total < static_cast<std::int64_t>(kEndSize)) {
    Fail(error, "too short for an archive");
    return nullptr;
  }
  // The end record sits in the last 22 bytes, or before a comment of up to 65535 bytes.
  const std::size_t tail = static_cast<std::size_t>(std::min<std::int64_t>(total, kEndSize + 0xFFFF));
  std::vector<unsigned char> end(tail);
  if (!source->ReadAt(total - static_cast<std::int64_t>(tail), end.data(), tail)) {
    Fail(error, "cannot be read");
    return nullptr;
  }
  const unsigned char* record = nullptr;
  // Walks backwards; `at-- > 0` tests before it decrements, so index 0 is still tried and the
  // unsigned counter never wraps inside the body. The comment must end exactly at the end of the
  // file, which rules out signature bytes that merely occur in other data. With 1000 bytes and no
  // comment, the first try is 978: 978 + 22 + 0 = 1000.
  for (std::size_t at = tail - kEndSize + 1; at-- > 0;)
    if (U32(&end[at]) == kEndSignature && at + kEndSize + U16(&end[at + 20]) == tail) {
      record = &end[at];
      break;
    }
  if (!record) {
    Fail(error, "not a zip archive (no end record)");
    return nullptr;
  }
  const std::uint16_t count = U16(record + 10);
  const std::uint32_t directorySize = U32(record + 12), directoryAt = U32(record + 16);
  // A non-zero disk number, or fewer entries on this disk than in total, means a split archive; an
  // offset of all ones is zip64's mark for a value held elsewhere.
  if (U16(record + 4) != 0 || U16(record + 8) != count || directoryAt == 0xFFFFFFFFu) {
    Fail(error, "a split or zip64 archive, which this reader does not take");
    return nullptr;
  }
  // Added in 64 bits so that two large 32-bit values cannot wrap. It also keeps the allocation
  // below within the file's size.
  if (std::int64_t(directoryAt) + directorySize > total) {
    Fail(error, "its directory lies outside the file");
    return nullptr;
  }
  std::vector<unsigned char> dir(directorySize);
  if (!source->ReadAt(directoryAt, dir.data(), dir.size())) {
    Fail(error, "its directory cannot be read");
    return nullptr;
  }
  std::unique_ptr<AssetArchive> archive(new AssetArchive());
  std::size_t at = 0;
  for (std::uint16_t i = 0; i < count; ++i) {
    // The fixed 46 bytes must be present before any field is read; the second check then covers
    // the variable parts, whose lengths come from those fields.
    if (at + kCentralSize > dir.size() || U32(&dir[at]) != kCentralSignature) {
      Fail(error, "its directory is damaged at entry " + std::to_string(i + 1));
      return nullptr;
    }
    const unsigned char* h = &dir[at];
    const std::size_t nameLength = U16(h + 28), extraLength = U16(h + 30), commentLength = U16(h + 32);
    if (at + kCentralSize + nameLength + extraLength + commentLength > dir.size()) {
      Fail(error, "its directory is damaged at entry " + std::to_string(i + 1));
      return nullptr;
    }
    std::string name(reinterpret_cast<const char*>(h + kCentralSize), nameLength);
    // Moved on before the folder test, so that `continue` still lands on the next record.
    at += kCentralSize + nameLength + extraLength + commentLength;
    if (name.empty() || name.back() == '/') continue;  // a folder
    Entry e;
    e.method = U16(h + 10);
    e.crc = U32(h + 16);
    e.packedSize = U32(h + 20);
    e.size = U32(h + 24);
    e.localHeader = U32(h + 42);
    // Bit 0 of the flags marks encryption. One such entry refuses the whole archive, so Read only
    // ever meets methods 0 and 8.
    if ((U16(h + 8) & 1) != 0 || (e.method != 0 && e.method != 8)) {
      Fail(error, "\"" + name + "\" is encrypted or packed in a way this reader does not take");
      return nullptr;
    }
    // Read allocates both sizes without checking them again, so the limit has to be enforced here.
    // Where the data ends is known only once the local header has been read.
    if (e.size > kMaxEntryBytes || e.packedSize > kMaxEntryBytes || std::int64_t(e.localHeader) + std::int64_t(kLocalSize) > total) {
      Fail(error, "\"" + name + "\" has an impossible size or place");
      return nullptr;
    }
    // If a name occurs twice, the later directory entry wins.
    archive->entries_.insert_or_assign(std::move(name), e);
  }
  archive->source_ = std::move(source);
  archive->sourceSize_ = total;
  return archive;
}

bool AssetArchive::Contains(std::string_view name) const { return entries_.find(name) != entries_.end(); }

std::optional<std::string> AssetArchive::Read(std::string_view name, std::string* error) const {
  const auto it = entries_.find(name);
  if (it == entries_.end()) {
    Fail(error, "not in the archive");
    return std::nullopt;
  }
  const Entry& e = it->second;
  std::string packed(e.packedSize, '\0');
  {
    // Held over both reads, as they share the source's position, and released before unpacking so
    // that other threads can read meanwhile.
    std::lock_guard lock(mutex_);
    unsigned char local[kLocalSize];
    if (!source_->ReadAt(e.localHeader, local, kLocalSize) || U32(local) != kLocalSignature) {
      Fail(error, "its entry header is damaged");
      return std::nullopt;
    }
    // The local header's name and extra field may differ in length from the directory's.
    const std::int64_t data = std::int64_t(e.localHeader) + std::int64_t(kLocalSize) + U16(local + 26) + U16(local + 28);
    if (data + e.packedSize > sourceSize_ || !source_->ReadAt(data, packed.data(), packed.size())) {
      Fail(error, "its bytes cannot be read");
      return std::nullopt;
    }
  }
  std::string bytes;
  if (e.method == 0) {
    if (e.packedSize != e.size) {
      Fail(error, "its stored size does not match");
      return std::nullopt;
    }
    bytes = std::move(packed);
  } else {
    bytes.assign(e.size, '\0');
    // An empty entry skips inflation and still has to match the CRC of no bytes, which is 0.
    if (e.size > 0 && !Inflate(packed, bytes)) {
      Fail(error, "its compressed bytes are damaged");
      return std::nullopt;
    }
  }
  if (crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())) != e.crc) {
    Fail(error, "its checksum does not match");
    return std::nullopt;
  }
  return bytes;
}

std::vector<std::string> AssetArchive::List(std::string_view folder) const {
  std::string prefix(folder);
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  std::vector<std::string> names;
  // Names with the same prefix are neighbours in the sorted map, so the scan ends at the first one
  // without it. For "Sprites", "Sprites/a.svg" gives "a.svg" while "Sprites/UI/b.svg" is skipped
  // for its further slash.
  for (auto it = entries_.lower_bound(prefix); it != entries_.end() && it->first.compare(0, prefix.size(), prefix) == 0;
       ++it)
    if (it->first.find('/', prefix.size()) == std::string::npos) names.push_back(it->first.substr(prefix.size()));
  return names;
}

}  // namespace engine
