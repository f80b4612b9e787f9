// The shipped data read from a packed archive: small archives made here, and the one the build packs.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <map>

#include "engine/temp_dir.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Files.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Resources.h"
#include "support/EngineTest.h"

using namespace engine;
namespace fs = std::filesystem;
using quince::test::TempDir;

namespace {

// Zip numbers are stored low byte first whatever the machine, so they are put together byte by
// byte: 20 becomes 14 00 in hex.
void Put16(std::string& s, unsigned v) { s += char(v & 0xFF), s += char(v >> 8 & 0xFF); }
// The low half goes first, so the signature 0x04034b50 comes out as the bytes 50 4b 03 04, which
// begin with "PK".
void Put32(std::string& s, std::uint32_t v) { Put16(s, v & 0xFFFF), Put16(s, v >> 16); }

// One file to pack, its bytes given unpacked. With deflate off they are stored as they are; a name
// that ends in a slash stands for a folder.
struct ZipEntry {
  std::string name, bytes;
  bool deflate = true;
};

// A zip archive as `cmake -E tar --format=zip` and APK tools write it: local headers, data, the
// central directory and its end record.
std::string MakeZip(const std::vector<ZipEntry>& entries) {
  // Both parts grow side by side, since each entry needs a local header in out and a matching
  // record in dir. The directory is appended once all the data is in place.
  std::string out, dir;
  for (const ZipEntry& e : entries) {
    std::string data = e.bytes;
    if (e.deflate) {
      z_stream z{};
      // The negative window size asks zlib for a bare deflate stream without its own header and
      // checksum, which is the form a zip entry holds.
      deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
      // Room for the worst case, so that one deflate call with Z_FINISH can complete the stream.
      // The string is cut to the real length afterwards.
      data.resize(deflateBound(&z, static_cast<uLong>(e.bytes.size())));
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(e.bytes.data()));
      z.avail_in = static_cast<uInt>(e.bytes.size());
      z.next_out = reinterpret_cast<Bytef*>(data.data());
      z.avail_out = static_cast<uInt>(data.size());
      deflate(&z, Z_FINISH);
      data.resize(z.total_out);
      deflateEnd(&z);
    }
    // The checksum covers the unpacked bytes, so a reader can only compare it after inflating.
    const auto crc = static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(e.bytes.data()),
                                                      static_cast<uInt>(e.bytes.size())));
    // Taken before the local header is written, because the directory record has to point at that
    // header. In the damaged-archive test the first entry takes 30 bytes of header, 12 of name, 4
    // extra and 7 of data, so the second starts at 53.
    const auto at = static_cast<std::uint32_t>(out.size());
    const unsigned method = e.deflate ? 8 : 0;
    Put32(out, 0x04034b50), Put16(out, 20), Put16(out, 0), Put16(out, method), Put32(out, 0), Put32(out, crc);
    Put32(out, static_cast<std::uint32_t>(data.size())), Put32(out, static_cast<std::uint32_t>(e.bytes.size()));
    // The local header announces four extra bytes and the directory record none. A reader that
    // works out the start of the data from the directory's lengths lands four bytes early; it has
    // to use the local header's own.
    Put16(out, static_cast<unsigned>(e.name.size())), Put16(out, 4);
    out += e.name + std::string(4, '\0') + data;  // an extra field the central directory lacks
    Put32(dir, 0x02014b50), Put16(dir, 20), Put16(dir, 20), Put16(dir, 0), Put16(dir, method), Put32(dir, 0);
    Put32(dir, crc), Put32(dir, static_cast<std::uint32_t>(data.size())),
        Put32(dir, static_cast<std::uint32_t>(e.bytes.size()));
    Put16(dir, static_cast<unsigned>(e.name.size())), Put16(dir, 0), Put16(dir, 0), Put16(dir, 0), Put16(dir, 0);
    Put32(dir, 0), Put32(dir, at);
    dir += e.name;
  }
  // Must be read before dir is appended, as the end record gives the place where the directory
  // starts.
  const auto dirAt = static_cast<std::uint32_t>(out.size());
  out += dir;
  // The count is written twice, for this disk and for the whole archive; with a single disk they
  // are the same.
  Put32(out, 0x06054b50), Put16(out, 0), Put16(out, 0), Put16(out, static_cast<unsigned>(entries.size()));
  Put16(out, static_cast<unsigned>(entries.size())), Put32(out, static_cast<std::uint32_t>(dir.size()));
  Put32(out, dirAt), Put16(out, 0);
  return out;
}

// Lets a test swap the resource root for an archive of its own. The root is global, so the first
// one is kept and put back; the tests on the build's archive depend on that.
class AssetsTest : public quince::test::EngineTest {
 protected:
  AssetsTest() : shipped_(Paths::ResourceRoot()) {}
  ~AssetsTest() override { Paths::SetResourceRoot(shipped_); }
  // Writes the bytes to a file and makes the file itself, not a folder, the resource root.
  fs::path Pack(const std::string& name, const std::string& bytes) {
    dir.Put(name, bytes);
    Paths::SetResourceRoot(dir / name);
    return dir / name;
  }
  TempDir dir;
  const fs::path shipped_;
};

// Covers the odd cases: a folder entry, an empty file that is deflated all the same, a text and a
// JSON file with the same stem, and a file one folder deeper that a listing must leave out.
const std::vector<ZipEntry> kSmall = {
    {"Levels/", "", false},  // a folder entry
    {"Levels/1.txt", "MODE 0\n", true},
    {"Levels/1.json", "{\"never\": \"read\"}", false},
    {"Targets/Level1.json", std::string(3000, ' ') + "{\"targets\": []}", true},
    {"Sprites/UI/a.svg", "<svg/>", false},
    {"Sprites/UI/b.svg", "", true},
    {"Sprites/UI/Deeper/c.svg", "<svg/>", false},
};

}  // namespace

TEST_F(AssetsTest, APackedRootIsReadByNameStoredOrDeflated) {
  Pack("game.pak", MakeZip(kSmall));
  EXPECT_TRUE(Assets::Packed());
  EXPECT_EQ(Assets::Read("Levels/1.txt"), "MODE 0\n");
  // A leading "./" and backslashes are accepted and lead to the same entry.
  EXPECT_EQ(Assets::Read("./Levels\\1.json"), "{\"never\": \"read\"}");
  // An empty file reads as an empty string, which is a different answer from the nullopt of a
  // missing one.
  EXPECT_EQ(Assets::Read("Sprites/UI/b.svg"), "");
  EXPECT_EQ(Assets::Read("Levels"), std::nullopt);  // a folder is not a file
  EXPECT_EQ(Assets::Read("Levels/2.txt"), std::nullopt);
  // A path with ".." is refused even though this one would lead back to an entry that exists.
  EXPECT_EQ(Assets::Read("Levels/../Levels/1.txt"), std::nullopt);
  // The listing gives bare names, without the folder and without what lies deeper.
  EXPECT_EQ(Assets::List("Sprites/UI"), (std::vector<std::string>{"a.svg", "b.svg"}));
  // The resource names the game uses find the same entries.
  EXPECT_EQ(Resources::LoadText("Levels/1"), "MODE 0\n");
  // The loaders add the extension themselves: the text loader above took 1.txt although 1.json
  // lies beside it.
  ASSERT_TRUE(Resources::LoadJson("Targets/Level1"));
  EXPECT_FALSE(LogContains("cannot"));
}

TEST_F(AssetsTest, ADamagedArchiveOrEntryIsAnErrorNotData) {
  // The first entry is stored, so its text can be found and changed inside the archive; the second
  // shows that damage to one entry leaves the others readable.
  std::string zip = MakeZip({{"Levels/1.txt", "MODE 0\n", false}, {"Levels/2.txt", std::string(500, 'x'), true}});
  std::string flipped = zip;
  flipped[flipped.find("MODE")] = 'N';  // the stored bytes no longer match their checksum
  Pack("flipped.pak", flipped);
  EXPECT_EQ(Assets::Read("Levels/1.txt"), std::nullopt);
  EXPECT_TRUE(LogContains("checksum"));
  EXPECT_EQ(Assets::Read("Levels/2.txt"), std::string(500, 'x'));

  // Cut in half, the archive loses the end record that leads to its directory. The other two are a
  // few bytes that only begin like a zip, and an empty file.
  for (const std::string& bad : {zip.substr(0, zip.size() / 2), std::string("PK not really"), std::string()}) {
    // The log is emptied for each archive so that the count of one line below belongs to this one
    // alone.
    Debug::Clear();
    // The size makes the name different each time, so every round sets a root that was not used
    // before.
    Pack("bad-" + std::to_string(bad.size()) + ".zip", bad);
    EXPECT_EQ(Assets::Read("Levels/1.txt"), std::nullopt);
    EXPECT_FALSE(Assets::Exists("Levels/1.txt"));
    EXPECT_EQ(Resources::LoadText("Levels/1"), std::nullopt);
    // Three calls have run into the bad archive by now, and still only one line is logged.
    EXPECT_EQ(Debug::Lines().size(), 1u) << "the archive's fault is told once";
    EXPECT_TRUE(LogContains("cannot be read"));
  }
  Paths::SetResourceRoot(dir / "missing.pak");
  EXPECT_EQ(Assets::Read("Levels/1.txt"), std::nullopt);
  EXPECT_TRUE(LogContains("missing.pak"));
}

// The archive the build packs holds every file of Resources/ as it is written.
TEST_F(AssetsTest, TheBuildsPackHoldsResourcesExactly) {
  ASSERT_TRUE(Assets::Packed()) << "the tests read " << shipped_ << ", not a packed archive";
  const fs::path source = fs::path(QUINCE_SOURCE_DIR) / "Resources";
  int files = 0;
  for (const auto& e : fs::recursive_directory_iterator(source)) {
    if (!e.is_regular_file()) continue;
    const std::string name = fs::relative(e.path(), source).generic_string();
    // Both sides are optional, so an entry missing from the pack differs from the file on disk,
    // even from an empty one.
    EXPECT_EQ(Assets::Read(name), ReadFile(e.path())) << name;
    ++files;
  }
  // Without this a wrong or empty source folder would let the loop pass having compared nothing.
  EXPECT_GT(files, 300);
  // Asked for by name, so a pack without the fonts or their licences fails even if the folder
  // walked above lacks them too.
  for (const char* font : {"Fonts/DejaVuSans.ttf", "Fonts/DejaVuSans-Bold.ttf", "Fonts/Quicksand-Bold.ttf",
                           "Fonts/DejaVu-LICENSE.txt", "Fonts/Quicksand-LICENSE.txt"})
    EXPECT_TRUE(Assets::Exists(font)) << font;
}

// The bot's workers are forked after the archive is open: each must read from a file of its own,
// or one's seek moves the others' reads (damaged entries, different playthroughs).
TEST_F(AssetsTest, ForkedProcessesReadThePackAsTheParentDoes) {
  ASSERT_TRUE(Assets::Packed());
  const std::vector<std::string> names = Assets::List("Levels");
  ASSERT_GT(names.size(), 50u);
  // Filled before the first fork: the parent has then opened the archive, and each child inherits
  // both that state and the bytes to compare with.
  std::map<std::string, std::string> expected;
  for (const std::string& n : names) expected["Levels/" + n] = Assets::Read("Levels/" + n).value_or("");
  std::vector<pid_t> children;
  for (int c = 0; c < 6; ++c) {
    // The six children run at once and each reads every level twenty times, so that their reads
    // overlap.
    const pid_t pid = ::fork();
    // A failed check inside a child would not reach the parent's test result, so the child reports
    // through its exit status. It leaves by _exit, which skips the exit handlers and the rest of
    // the test run it was copied from.
    if (pid == 0) {
      bool same = true;
      for (int round = 0; round < 20 && same; ++round)
        for (const auto& [name, bytes] : expected) same = same && Assets::Read(name) == bytes;
      ::_exit(same ? 0 : 1);
    }
    ASSERT_GT(pid, 0);
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The first part tells a normal exit from death by a signal, for which the exit status means
    // nothing.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a child read other bytes";
  }
}
