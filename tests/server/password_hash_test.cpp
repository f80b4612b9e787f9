// The server's Argon2id hashes against libsodium's: accounts made before (and by the game's local
// account service) were hashed by libsodium and must still sign in, and the other way round.
#include <gtest/gtest.h>
#include <sodium.h>

#include "server/PasswordHash.h"

namespace {

TEST(PasswordHash, ReadsAndWritesTheFormLibsodiumDoes) {
  ASSERT_GE(sodium_init(), 0);
  // The hash string carries its own cost settings, so two different costs check that these are
  // written and read in libsodium's form too. The memory limits are in bytes.
  for (auto [ops, mem] : {std::pair<unsigned long long, std::size_t>{crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN},
                          {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE}}) {
    server::PasswordHasher hasher(ops, mem);
    char theirs[crypto_pwhash_STRBYTES];
    ASSERT_EQ(crypto_pwhash_str(theirs, "secret-pass", 11, ops, mem), 0);
    EXPECT_TRUE(hasher.Verify(theirs, "secret-pass")) << theirs;
    EXPECT_FALSE(hasher.Verify(theirs, "secret-pasS"));
    const std::string ours = hasher.Hash("secret-pass");
    EXPECT_EQ(crypto_pwhash_str_verify(ours.c_str(), "secret-pass", 11), 0) << ours;
    EXPECT_NE(crypto_pwhash_str_verify(ours.c_str(), "other-pass", 10), 0);
    EXPECT_NE(ours, hasher.Hash("secret-pass")) << "a fresh salt each time";
  }
}

TEST(PasswordHash, AMalformedHashSignsNobodyIn) {
  server::PasswordHasher hasher(crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
  const std::string good = hasher.Hash("pw-123456");
  // Despite its name this is everything before the last '$': the settings and the salt, without
  // the hash itself.
  const std::string salt = good.substr(0, good.rfind('$'));
  // Each string breaks one thing: nothing at all, a header alone, a hash cut by three characters,
  // a hash that is not base64, a huge memory cost, zero passes, no Argon2 form. The search from
  // index 20 skips the early '$' signs and lands on the one before the salt.
  for (const std::string& bad :
       {std::string(), std::string("$argon2id$v=19$"), good.substr(0, good.size() - 3), salt + "$!!!!",
        std::string("$argon2id$v=19$m=99999999,t=1,p=1") + good.substr(good.find("$", 20)),
        std::string("$argon2id$v=19$m=8,t=0,p=1") + good.substr(good.find("$", 20)), std::string("plain text")})
    EXPECT_FALSE(hasher.Verify(bad, "pw-123456")) << bad;
}

}  // namespace
