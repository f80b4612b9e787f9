#pragma once
// Tokens that our identity provider issues (an identity token for the Google-style sign-in, an
// access token for the social network) and the account service trusts: the claims as JSON, then an
// HMAC-SHA256 over them with the install secret, both in URL-safe base64 joined by a dot.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sdk {

inline constexpr std::string_view kTokenIssuer = "quince-identity";
inline constexpr std::string_view kGoogleAudience = "google-sign-in";
inline constexpr std::string_view kSocialAudience = "social-network";

struct TokenClaims {
  std::string audience;  // which provider's token this is
  std::string subject;   // the identity's id
  std::string email;
  std::string name;
  std::string picture;
  std::int64_t issuedAt = 0;   // seconds since the epoch
  std::int64_t expiresAt = 0;
};

std::string SignToken(const TokenClaims& claims, std::string_view secret);

// The claims of a token signed with `secret`, for `audience`, not expired at `now`. nullopt, with
// the reason in *why, for anything else (a changed byte, another secret, another audience, expired,
// malformed).
std::optional<TokenClaims> VerifyToken(std::string_view token, std::string_view audience, std::string_view secret,
                                       std::chrono::system_clock::time_point now, std::string* why = nullptr);

}  // namespace sdk
