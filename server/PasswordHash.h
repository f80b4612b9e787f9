#pragma once
// Argon2id password hashes in the standard encoded form ("$argon2id$v=19$m=…,t=…,p=…$salt$hash"),
// the form libsodium writes and reads, so a hash made by either is checked by the other.
//
// Why not libsodium's own calls: each maps its working memory (64 MB at the interactive limits)
// and unmaps it again, and a process's mappings change under one lock, so hashes on many threads
// of one process ran about two at a time (24 a second on 12 threads against 89 in 12 processes).
// Here each hash works in an arena kept from one hash to the next, one arena a core at most.
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace server {

class PasswordHasher {
 public:
  // `ops` and `memBytes` as libsodium counts them (crypto_pwhash_OPSLIMIT_*, MEMLIMIT_*).
  PasswordHasher(unsigned long long ops, std::size_t memBytes);
  ~PasswordHasher();

  // A new hash with a random salt; throws when memory runs out.
  std::string Hash(std::string_view password);
  // Whether `password` is the one `encoded` was made from; false for a malformed hash.
  bool Verify(const std::string& encoded, std::string_view password);

 private:
  struct Arena;
  std::unique_ptr<Arena> Take(std::size_t bytes);
  void Give(std::unique_ptr<Arena> arena);
  // Runs Argon2id into `out` with the parameters given, in an arena of the pool.
  bool Run(std::string_view password, const std::string& salt, unsigned t, unsigned mKiB, unsigned lanes,
           unsigned char* out, std::size_t outLength);

  unsigned t_;
  unsigned mKiB_;
  std::mutex mutex_;
  std::condition_variable free_;
  std::vector<std::unique_ptr<Arena>> idle_;
  unsigned made_ = 0, limit_;
};

}  // namespace server
