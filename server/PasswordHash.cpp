/*
 * Makes and checks Argon2id password hashes, reusing the large working memory from one run to the
 * next. Hash draws a random salt, Verify takes salt and costs from the stored text, and both call
 * Run, which borrows an arena with Take and returns it with Give. The idle arenas and their count
 * are shared between threads under one mutex, and a caller waits while the limit is reached and
 * none is idle. Argon2's allocation callback has no user pointer, so Run passes the arena through
 * a thread-local pair. Hashes in another form go to libsodium.
 */
#include "server/PasswordHash.h"

#include <argon2.h>
#include <sodium.h>
#include <sys/mman.h>

#include <charconv>
#include <stdexcept>
#include <thread>

namespace server {
namespace {

constexpr std::size_t kSaltBytes = 16, kHashBytes = 32;  // libsodium's, so its hashes look the same
constexpr std::string_view kPrefix = "$argon2id$v=19$";

std::string Base64(const unsigned char* bytes, std::size_t n) {
  std::string out(sodium_base64_ENCODED_LEN(n, sodium_base64_VARIANT_ORIGINAL_NO_PADDING), '\0');
  sodium_bin2base64(out.data(), out.size(), bytes, n, sodium_base64_VARIANT_ORIGINAL_NO_PADDING);
  // The encoded length counts the NUL: 16 bytes need 23, of which 22 are text.
  out.resize(out.size() - 1);  // the terminating NUL
  return out;
}

bool FromBase64(std::string_view text, std::string& out) {
  // Decoded bytes never outnumber the characters, so this is room enough. As no end pointer is
  // passed, libsodium fails on text it cannot consume whole.
  out.resize(text.size());
  std::size_t n = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr,
                        &n, nullptr, sodium_base64_VARIANT_ORIGINAL_NO_PADDING) != 0)
    return false;
  out.resize(n);
  return true;
}

// "m=65536" → 65536 when the name matches and the number is within [low, high].
bool Number(std::string_view part, char name, unsigned low, unsigned high, unsigned& out) {
  if (part.size() < 3 || part[0] != name || part[1] != '=') return false;
  const auto [p, ec] = std::from_chars(part.data() + 2, part.data() + part.size(), out);
  // The end check refuses trailing characters such as "m=8x"; a number too big for unsigned fails
  // through ec.
  return ec == std::errc() && p == part.data() + part.size() && out >= low && out <= high;
}

// The arena of the hash running on this thread, for Argon2's allocation callback.
thread_local std::pair<unsigned char*, std::size_t> current{nullptr, 0};

}  // namespace

// Owns one anonymous mapping for its whole life; a failed mmap throws, so an Arena that exists has
// usable memory.
struct PasswordHasher::Arena {
  explicit Arena(std::size_t n) : size(n) {
    void* p = mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::runtime_error("the password hash could not be made (out of memory)");
    base = static_cast<unsigned char*>(p);
  }
  ~Arena() { munmap(base, size); }
  unsigned char* base;
  std::size_t size;
};

// Argon2 counts memory in KiB: 67108864 bytes become 65536. hardware_concurrency may return 0, and
// a limit of 0 would leave the first Take waiting forever.
PasswordHasher::PasswordHasher(unsigned long long ops, std::size_t memBytes)
    : t_(static_cast<unsigned>(ops)),
      mKiB_(static_cast<unsigned>(memBytes / 1024)),
      limit_(std::max(1u, std::thread::hardware_concurrency())) {}

PasswordHasher::~PasswordHasher() = default;

// Returns an arena of at least `bytes`, which the caller must pass to Give. made_ counts idle and
// borrowed arenas together.
std::unique_ptr<PasswordHasher::Arena> PasswordHasher::Take(std::size_t bytes) {
  {
    std::unique_lock lock(mutex_);
    // More hashes at once than cores would only share them.
    free_.wait(lock, [&] { return !idle_.empty() || made_ < limit_; });
    if (!idle_.empty()) {
      auto arena = std::move(idle_.back());
      idle_.pop_back();
      if (arena->size >= bytes) return arena;
      // Too small for this hash: it is unmapped at the end of this block, and a larger one takes
      // its place in the count.
      --made_;
    }
    // The place is reserved under the lock but the mapping is made outside it, so other threads
    // can take and give meanwhile.
    ++made_;
  }
  try {
    return std::make_unique<Arena>(bytes);
  } catch (...) {
    std::lock_guard lock(mutex_);
    // Without giving the place back, each failed mapping would lower the number of possible arenas
    // for good, and waiters could hang.
    --made_;
    free_.notify_one();
    throw;
  }
}

void PasswordHasher::Give(std::unique_ptr<Arena> arena) {
  std::lock_guard lock(mutex_);
  idle_.push_back(std::move(arena));
  free_.notify_one();
}

bool PasswordHasher::Run(std::string_view password, const std::string& salt, unsigned t, unsigned mKiB, unsigned lanes,
                         unsigned char* out, std::size_t outLength) {
  auto arena = Take(static_cast<std::size_t>(mKiB) * 1024);
  std::string pwd(password);  // Argon2 takes a writable pointer
  argon2_context ctx{};
  ctx.out = out;
  ctx.outlen = static_cast<std::uint32_t>(outLength);
  ctx.pwd = reinterpret_cast<std::uint8_t*>(pwd.data());
  ctx.pwdlen = static_cast<std::uint32_t>(pwd.size());
  std::string saltCopy = salt;
  ctx.salt = reinterpret_cast<std::uint8_t*>(saltCopy.data());
  ctx.saltlen = static_cast<std::uint32_t>(saltCopy.size());
  ctx.t_cost = t;
  ctx.m_cost = mKiB;
  ctx.lanes = lanes;
  // One thread even for several lanes: the callback then runs on this thread, where `current` is
  // set.
  ctx.threads = 1;
  ctx.version = ARGON2_VERSION_13;
  ctx.allocate_cbk = [](std::uint8_t** memory, std::size_t bytes) {
    if (!current.first || bytes > current.second) return static_cast<int>(ARGON2_MEMORY_ALLOCATION_ERROR);
    *memory = current.first;
    return static_cast<int>(ARGON2_OK);
  };
  ctx.free_cbk = [](std::uint8_t*, std::size_t) {};  // Argon2 has wiped it; the arena is kept
  // Argon2 clears the password copy itself; the sodium_memzero below also covers a run that failed
  // before that.
  ctx.flags = ARGON2_FLAG_CLEAR_PASSWORD;
  current = {arena->base, arena->size};
  const int rc = argon2id_ctx(&ctx);
  current = {nullptr, 0};
  Give(std::move(arena));
  sodium_memzero(pwd.data(), pwd.size());
  return rc == ARGON2_OK;
}

// The costs are written into the text, so the hash can still be checked after t_ or mKiB_ change.
std::string PasswordHasher::Hash(std::string_view password) {
  std::string salt(kSaltBytes, '\0');
  randombytes_buf(salt.data(), salt.size());
  unsigned char hash[kHashBytes];
  if (!Run(password, salt, t_, mKiB_, 1, hash, sizeof hash))
    throw std::runtime_error("the password hash could not be made (out of memory)");
  return std::string(kPrefix) + "m=" + std::to_string(mKiB_) + ",t=" + std::to_string(t_) + ",p=1$" +
         Base64(reinterpret_cast<const unsigned char*>(salt.data()), salt.size()) + "$" + Base64(hash, sizeof hash);
}

bool PasswordHasher::Verify(const std::string& encoded, std::string_view password) {
  std::string_view rest = encoded;
  // Other forms (an older Argon2 variant) are left to libsodium.
  if (rest.substr(0, kPrefix.size()) != kPrefix)
    return crypto_pwhash_str_verify(encoded.c_str(), password.data(), password.size()) == 0;
  rest.remove_prefix(kPrefix.size());
  std::vector<std::string_view> parts;
  for (std::size_t at; (at = rest.find('$')) != std::string_view::npos; rest.remove_prefix(at + 1))
    parts.push_back(rest.substr(0, at));
  parts.push_back(rest);
  if (parts.size() != 3) return false;
  const std::string_view params = parts[0];
  // In "m=65536,t=2,p=1" the commas are at 7 and 11, which leaves "m=65536", "t=2" and "p=1". One
  // comma makes c1 equal c2 and is refused.
  const auto c1 = params.find(','), c2 = params.rfind(',');
  unsigned m = 0, t = 0, p = 0;
  // The upper bounds cap what a stored hash can ask for: 1 << 22 KiB is 4 GiB of memory.
  if (c1 == std::string_view::npos || c1 == c2 || !Number(params.substr(0, c1), 'm', 8, 1u << 22, m) ||
      !Number(params.substr(c1 + 1, c2 - c1 - 1), 't', 1, 1000, t) || !Number(params.substr(c2 + 1), 'p', 1, 16, p))
    return false;
  std::string salt, expected;
  if (!FromBase64(parts[1], salt) || !FromBase64(parts[2], expected)) return false;
  if (salt.size() < 8 || salt.size() > 64 || expected.size() < 16 || expected.size() > 64) return false;
  // Argon2 mixes the output length into the hash, so the new one must be exactly as long as the
  // stored one.
  std::string got(expected.size(), '\0');
  if (!Run(password, salt, t, m, p, reinterpret_cast<unsigned char*>(got.data()), got.size())) return false;
  // Compares in constant time, so the duration does not tell how many leading bytes match.
  return sodium_memcmp(got.data(), expected.data(), got.size()) == 0;
}

}  // namespace server
