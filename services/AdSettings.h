#pragma once
// Every ad unit id, the app id and the request keyword, in one place. The ids name the house-ad
// service's units; a phone build puts its own here.
namespace ad_settings {

inline constexpr const char* AppID = "house-app/quince";
inline constexpr const char* BannerAdID = "house/banner";
inline constexpr const char* RectBannerAdID = "house/rectangle";
inline constexpr const char* interstitialAdID = "house/interstitial";
inline constexpr const char* rewardedAdID = "house/rewarded";
inline constexpr const char* appOpenAdID = "house/app-open";
// The paying rewarded holder and the stand-alone banner have their own units.
inline constexpr const char* rewardID = "house/rewarded-pay";
inline constexpr const char* bannerID = "house/banner-standalone";
inline constexpr const char* requestKeyword = "puzzle game";
// Test mode: the service's public test units replace the ids on the first frame.
inline constexpr bool testAds = false;
// Analytics events are written (LogEvent).
inline constexpr bool servicesReady = true;
// Rewarded videos: the video button is offered this many times per kind before a period starts in
// which no video is offered (0: no limit), and that period in days.
inline constexpr int dailyRewardedFrequency = 3;

}  // namespace ad_settings
