#include "platform/sdk/Secrets.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"

namespace sdk {
namespace fs = std::filesystem;

namespace {
constexpr std::size_t kSecretBytes = 32;

void EnsureSodium() {
  // A local static is initialised once even when threads race, so each function here can call this
  // first at little cost.
  static const int ready = sodium_init();
  (void)ready;  // 0 or 1 (already initialised); -1 leaves randombytes on its safe fallback
}
}  // namespace

std::string Base64Url(std::string_view bytes) {
  EnsureSodium();
  // The length includes the closing zero, which the resize below cuts off: 3 bytes need 5 places
  // and leave 4 characters.
  std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_URLSAFE_NO_PADDING);
  out.resize(std::strlen(out.c_str()));
  return out;
}

std::optional<std::string> FromBase64Url(std::string_view text) {
  EnsureSodium();
  std::string out(text.size(), '\0');
  std::size_t len = 0;
  const char* end = nullptr;
  // Decoding stops without an error at the first foreign character, so `end` must be compared with
  // the end of the text to refuse trailing rubbish.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr,
                        &len, &end, sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0 ||
      end != text.data() + text.size())
    return std::nullopt;
  out.resize(len);
  return out;
}

namespace {
std::mutex g_replayMutex;
std::optional<std::uint64_t> g_replaySeed;
std::uint64_t g_replayCount = 0;
}  // namespace

void SetReplaySeed(std::optional<std::uint64_t> seed) {
  std::lock_guard lock(g_replayMutex);
  g_replaySeed = seed;
  // Starting the count again makes the same seed give the same run of tokens.
  g_replayCount = 0;
}

// `bytes` is the amount of randomness, not the length of the text: 6 bytes give 8 characters.
std::string RandomToken(std::size_t bytes) {
  EnsureSodium();
  std::string raw(bytes, '\0');
  {
    std::lock_guard lock(g_replayMutex);
    if (g_replaySeed) {
      unsigned char seed[randombytes_SEEDBYTES] = {};
      // The counter goes up before use, so successive calls under one seed differ; the first uses
      // 1.
      const std::uint64_t parts[2] = {*g_replaySeed, ++g_replayCount};
      std::memcpy(seed, parts, sizeof parts);
      randombytes_buf_deterministic(raw.data(), raw.size(), seed);
      return Base64Url(raw);
    }
  }
  randombytes_buf(raw.data(), raw.size());
  return Base64Url(raw);
}

std::string HashToken(std::string_view token) {
  EnsureSodium();
  unsigned char digest[crypto_generichash_BYTES];
  crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(token.data()), token.size(),
                     nullptr, 0);
  char hex[2 * crypto_generichash_BYTES + 1];
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
  return hex;
}

bool WritePrivateFile(const fs::path& path, std::string_view contents, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = "cannot write \"" + path.string() + "\": " + why;
    return false;
  };
  std::error_code ec;
  if (path.has_parent_path() && !engine::Paths::MakeDataDir(path.parent_path(), error)) return false;
  // Named as WriteFileAtomic names its temporaries, so that the next start removes one a kill left.
  const fs::path tmp = path.parent_path() / (engine::AtomicTempPrefix(path) + std::to_string(::getpid()) + "-" + RandomToken(6));
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return fail(std::strerror(errno));
  std::size_t done = 0;
  while (done < contents.size()) {
    const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const std::string why = std::strerror(errno);
      ::close(fd);
      fs::remove(tmp, ec);
      return fail(why);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    const std::string why = std::strerror(errno);
    fs::remove(tmp, ec);
    return fail(why);
  }
  fs::rename(tmp, path, ec);
  if (ec) {
    const std::string why = ec.message();
    fs::remove(tmp, ec);
    return fail(why);
  }
  return true;
}

namespace {
// Something other than a plain file where a secret belongs (a link, a folder): never read through,
// never changed, moved out of the way so the next write makes a real one.
void Refuse(const fs::path& path, const std::string& what) {
  fs::path movedTo;
  std::string why;
  if (engine::MoveAside(path, &movedTo, &why))
    engine::Debug::LogError("\"" + path.string() + "\" is " + what + ", not a file; it is not read and was moved to \"" +
                            movedTo.string() + "\".");
  else
    engine::Debug::LogError("\"" + path.string() + "\" is " + what + ", not a file; it is not read (" + why + ").");
}

constexpr off_t kMaxPrivateFile = 1 << 20;  // sessions and keys are a few hundred bytes
}  // namespace

std::optional<std::string> ReadPrivateFile(const fs::path& path) {
  // Read while the game runs (the queue of cloud saves): a write of ours may be under way.
  engine::RemoveStaleTemporaries(path, false);
  // O_NOFOLLOW: a link in the file's place is refused, not followed; the checks and the mode change
  // then go to the file that was opened, not to whatever the name points at a moment later.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ELOOP) Refuse(path, "a link");
    return std::nullopt;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxPrivateFile) {
    const bool folder = S_ISDIR(st.st_mode), file = S_ISREG(st.st_mode);
    ::close(fd);
    if (!file) Refuse(path, folder ? "a folder" : "a special file");
    else engine::Debug::LogError("\"" + path.string() + "\" is too large to be a kept secret; it is not read.");
    return std::nullopt;
  }
  if (st.st_mode & 077) {
    engine::Debug::LogError("\"" + path.string() + "\" could be read by others; it is now readable by its owner only.");
    (void)::fchmod(fd, 0600);
  }
  std::string bytes;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.append(buf, std::size_t(n));
  }
  ::close(fd);
  return bytes;
}

fs::path InstallSecretPath() { return engine::Paths::DataDir() / "install.secret"; }

std::string InstallSecret(std::string* error) {
  static std::mutex mutex;
  // Held over both reading and making, so two threads cannot each create a different secret.
  std::lock_guard lock(mutex);
  const fs::path path = InstallSecretPath();
  if (auto stored = ReadPrivateFile(path)) {
    if (stored->size() == kSecretBytes) return *stored;
    engine::Debug::LogError("The install secret \"" + path.string() + "\" has the wrong size; a new one is made.");
  }
  EnsureSodium();
  std::string secret(kSecretBytes, '\0');
  randombytes_buf(secret.data(), secret.size());
  std::string why;
  // A secret that was not stored is not handed out, since its signatures could not be checked
  // after a restart; the empty string means failure.
  if (!WritePrivateFile(path, secret, &why)) {
    if (error) *error = why;
    return {};
  }
  return secret;
}

}  // namespace sdk
