#pragma once
// The addresses and ids of the account screen and the social features, in one place.

namespace account_settings {

// The web client id handed to the Google-style sign-in.
inline constexpr const char* kGoogleWebClientId = "quince-local-web-client";
// Where the share post's link points: app host + "/" + app id + "/?challenge_brag=" + user.
inline constexpr const char* kSocialAppHost = "https://apps.quince.local";

// The picture of an account that has none (the grey silhouette).
inline constexpr const char* kDefaultProfilePictureUrl = "resource://Sprites/Avatars/player.svg";
// The social network's picture host: "{host}/{id}/picture?…" is a player's picture. The local
// network publishes its players' pictures in the data folder.
inline constexpr const char* kSocialPictureHost = "data://social";

}  // namespace account_settings
