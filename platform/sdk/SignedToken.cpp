/*
 * Builds and checks signed text tokens made of a payload, a dot and a signature. SignToken encodes
 * the claims as JSON and signs the encoded text; VerifyToken works backwards and decodes the
 * claims only once the signature has matched. Both get the signature from Mac, so a token passes
 * only with the secret it was signed with. No state is kept between calls: the secret and the
 * current time come from the caller.
 */
#include "platform/sdk/SignedToken.h"

#include <sodium.h>

#include "platform/engine/Json.h"
#include "platform/sdk/Secrets.h"

namespace sdk {
namespace {

constexpr std::size_t kMaxTokenBytes = 8192;

std::string Mac(std::string_view payload, std::string_view secret) {
  unsigned char key[crypto_auth_hmacsha256_KEYBYTES] = {};
  // The secret is exactly one key long; a shorter one (never made by us) is zero-padded.
  for (std::size_t i = 0; i < secret.size() && i < sizeof key; ++i) key[i] = static_cast<unsigned char>(secret[i]);
  unsigned char mac[crypto_auth_hmacsha256_BYTES];
  crypto_auth_hmacsha256(mac, reinterpret_cast<const unsigned char*>(payload.data()), payload.size(), key);
  // Wipes the stack copy of the secret; the caller's own copy is untouched.
  sodium_memzero(key, sizeof key);
  return std::string(reinterpret_cast<const char*>(mac), sizeof mac);
}

std::optional<TokenClaims> Refuse(std::string* why, const char* reason) {
  if (why) *why = reason;
  return std::nullopt;
}

}  // namespace

std::string SignToken(const TokenClaims& c, std::string_view secret) {
  engine::Json j = {{"iss", kTokenIssuer}, {"aud", c.audience}, {"sub", c.subject},   {"email", c.email},
                    {"name", c.name},      {"picture", c.picture}, {"iat", c.issuedAt}, {"exp", c.expiresAt}};
  const std::string payload = Base64Url(engine::DumpCompact(j));
  // The MAC covers the encoded text, not the JSON, so checking never depends on reproducing key
  // order or spacing. Its 32 bytes become 43 characters after the dot.
  return payload + "." + Base64Url(Mac(payload, secret));
}

std::optional<TokenClaims> VerifyToken(std::string_view token, std::string_view audience, std::string_view secret,
                                       std::chrono::system_clock::time_point now, std::string* why) {
  if (token.empty()) return Refuse(why, "the token is empty");
  if (token.size() > kMaxTokenBytes) return Refuse(why, "the token is too long");
  // InstallSecret returns an empty string on failure; that case stops here, before Mac.
  if (secret.empty()) return Refuse(why, "there is no install secret to check the token with");
  const auto dot = token.find('.');
  if (dot == std::string_view::npos) return Refuse(why, "the token is malformed");
  const std::string_view payload = token.substr(0, dot);
  const auto mac = FromBase64Url(token.substr(dot + 1));
  // The comparison below reads 32 bytes from both buffers, so a MAC of another length must be
  // refused first.
  if (!mac || mac->size() != crypto_auth_hmacsha256_BYTES) return Refuse(why, "the token's signature is malformed");
  const std::string expected = Mac(payload, secret);
  // sodium_memcmp takes the same time wherever the bytes differ, so timing does not tell how much
  // of a signature was right.
  if (sodium_memcmp(mac->data(), expected.data(), expected.size()) != 0)
    return Refuse(why, "the token's signature does not match");

  const auto text = FromBase64Url(payload);
  if (!text) return Refuse(why, "the token's claims are malformed");
  const auto j = engine::ParseJson(*text);
  if (!j || !j->is_object()) return Refuse(why, "the token's claims are not a JSON object");
  try {
    if (j->at("iss").get<std::string>() != kTokenIssuer) return Refuse(why, "the token comes from another issuer");
    TokenClaims c;
    c.audience = j->at("aud").get<std::string>();
    c.subject = j->at("sub").get<std::string>();
    c.email = j->at("email").get<std::string>();
    c.name = j->at("name").get<std::string>();
    c.picture = j->at("picture").get<std::string>();
    c.issuedAt = j->at("iat").get<std::int64_t>();
    c.expiresAt = j->at("exp").get<std::int64_t>();
    if (c.audience != audience) return Refuse(why, "the token was issued for another provider");
    if (c.subject.empty()) return Refuse(why, "the token names no identity");
    const std::int64_t at = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    // The expiry second itself is already too late: with exp 1000 a token passes at 999 and is
    // refused at 1000.
    if (c.expiresAt <= at) return Refuse(why, "the token has expired");
    return c;
  } catch (const engine::Json::exception&) {
    return Refuse(why, "the token's claims lack a field or have one of the wrong type");
  }
}

}  // namespace sdk
