#pragma once
// Random tokens, their stored hashes and files that only the owner may read: what the local
// account and identity services keep secret on this machine.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sdk {

// `bytes` random bytes (libsodium) as unpadded URL-safe base64.
std::string RandomToken(std::size_t bytes = 32);
// Replays only (`quince sim`, whose data folder is thrown away): tokens and ids follow from `seed`,
// so the same scenario gives the same result. nullopt goes back to real randomness.
void SetReplaySeed(std::optional<std::uint64_t> seed);
std::string Base64Url(std::string_view bytes);
std::optional<std::string> FromBase64Url(std::string_view text);
// A keyless hash (BLAKE2b) as hex: tokens are stored only as this, so a copy of the database grants
// nothing.
std::string HashToken(std::string_view token);

// Writes `contents` with mode 0600, atomically (temporary file, flush, rename).
bool WritePrivateFile(const std::filesystem::path& path, std::string_view contents, std::string* error = nullptr);
// The file's bytes; nullopt when missing. A file that others could read is made owner-only first
// (with an error in the log).
std::optional<std::string> ReadPrivateFile(const std::filesystem::path& path);

// The per-install key that signs the tokens our identity provider issues and the account service
// checks: 32 random bytes in the data folder ("install.secret", owner-only), made on first use. A
// file of the wrong size is replaced (tokens signed with it stop being accepted). Empty, with
// *error set, when it can be neither read nor made.
std::string InstallSecret(std::string* error = nullptr);
std::filesystem::path InstallSecretPath();

}  // namespace sdk
