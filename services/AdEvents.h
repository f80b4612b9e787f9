#pragma once
// The interstitial rule list that the player-state object keeps (adsEvents): a rule counts the
// occurrences of one session state and asks for its ad kind every n-th time (CheckAdsEvents).

enum class GameState;

// Kind 2 is a third network's video, which the game never shows.
enum class AdType { Interstitial = 0, SecondNetworkInterstitial = 1, OtherNetworkVideo = 2 };

struct AdEvents {
  GameState gameEvent{};  // Map
  AdType adType = AdType::Interstitial;
  int everyLevel = 1;
  int calls = 0;  // not kept across launches
};
