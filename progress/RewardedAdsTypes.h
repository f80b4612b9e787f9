#pragma once
// What a rewarded video pays, and how long the shared limit period lasts.
// The value names of RewardedAdsType are also the preference keys of the use counters.
#include <array>
#include <string_view>

enum class RewardedAdsType { GetLives = 0, GetGems = 1, GetGoOn = 2 };
enum class RewardedAdsTime { Day = 0, Hour = 1, Minute = 2 };

inline constexpr std::array<std::string_view, 3> kRewardedAdsTypeNames = {"GetLifes", "GetGems", "GetGoOn"};

inline std::string_view RewardedAdsTypeName(RewardedAdsType t) {
  return kRewardedAdsTypeNames[static_cast<std::size_t>(t)];
}
