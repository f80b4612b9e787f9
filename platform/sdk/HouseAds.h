#pragma once
// The ads SDK on this machine: "house ads", our own pictures that advertise the game's features.
// Requests fill after a load latency, with a settable fill rate and the network setting
// (sdk::Network); events are raised on the service's worker thread. What is on screen is drawn
// over the game by HouseAdLayer: the banner along the top, the rectangle at the top left, and one
// full-screen ad at a time (an interstitial whose close button appears after a while, a rewarded
// video that counts down and can be closed early, an app-open ad).
//
// Timing is in the engine's unscaled seconds: once a frame the layer hands the frame's time to the
// worker, which raises every event due by then before the frame goes on. So an event is raised on
// the worker, at the earliest during the frame after the call that caused it, and handlers' posted
// work runs the frame after that, the same way at any frame rate.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdk/Ads.h"

namespace sdk {

enum class FullScreenKind { Interstitial, Rewarded, AppOpen };
// "interstitial", "rewarded", "app-open".
const char* FullScreenKindName(FullScreenKind kind);

struct HouseAdSettings {
  // Seconds from a load request to its loaded or failed event.
  double loadLatency = 0.5;
  // Chance that a request is filled; 0 fails every request, 1 none.
  double fillRate = 1.0;
  // The fill draws have their own random source, so ads never move the game's random draws.
  std::uint32_t fillSeed = 1;
  // An interstitial's close button appears after this long.
  double interstitialCloseAfter = 2.0;
  // A rewarded video's length: watched to the end, it pays and closes.
  double rewardedSeconds = 5.0;
  Reward reward{1, "Reward"};
};

// The public test unit ids: they always fill and their ads carry a "Test ad" mark.
struct HouseAdTestUnits {
  static constexpr const char* banner = "house-test/banner";
  static constexpr const char* interstitial = "house-test/interstitial";
  static constexpr const char* rewarded = "house-test/rewarded";
  static constexpr const char* appOpen = "house-test/app-open";
};

// What the ad layer shows now.
struct HouseAdScreen {
  bool banner = false;
  AdPosition bannerPosition = AdPosition::Top;
  bool rectangle = false;
  AdPosition rectanglePosition = AdPosition::TopLeft;
  std::optional<FullScreenKind> fullScreen;
  bool testAd = false;             // the full-screen ad comes from a test unit
  double fullScreenSeconds = 0;    // how long it has shown
  bool closeShown = false;         // its close button is there
  double rewardSecondsLeft = 0;    // a rewarded video: time left until it pays
};

// Load requests made so far, by kind.
struct HouseAdRequests {
  int banner = 0, rectangle = 0, interstitial = 0, rewarded = 0, appOpen = 0;
};

class HouseAdService final : public AdService {
 public:
  explicit HouseAdService(HouseAdSettings settings = {});
  ~HouseAdService() override;
  HouseAdService(const HouseAdService&) = delete;
  HouseAdService& operator=(const HouseAdService&) = delete;

  // AdService.
  void Initialize(std::function<void()> onComplete) override;
  void SetRequestConfiguration(const RequestConfiguration& configuration) override;
  void SetPauseAppDuringFullScreenAds(bool pause) override;
  int SubscribeAppStateChanged(std::function<void(AppState)> handler) override;
  void UnsubscribeAppStateChanged(int token) override;
  std::shared_ptr<BannerView> CreateBannerView(std::string unitId, AdSize size, AdPosition position) override;
  std::shared_ptr<InterstitialAd> CreateInterstitialAd(std::string unitId) override;
  std::shared_ptr<RewardedAd> CreateRewardedAd(std::string unitId) override;
  void LoadAppOpenAd(std::string unitId, ScreenOrientation orientation, const AdRequest& request,
                     AppOpenLoadCallback done) override;

  HouseAdSettings settings() const;
  void SetSettings(const HouseAdSettings& settings);
  RequestConfiguration requestConfiguration() const;
  bool initialized() const;

  HouseAdScreen Screen() const;
  HouseAdRequests Requests() const;
  // The close button of the full-screen ad: false when none shows or its button is not there yet.
  // A rewarded video closed this way pays nothing.
  bool CloseFullScreen();
  // The platform's foreground / background notice: tells the subscribers at once.
  void NotifyAppState(AppState state);

  // Once a frame, on the main thread, with the engine's unscaled time: runs the full-screen timers
  // and lets the worker raise every event due by `now` (returns when it has).
  void Tick(double now);

  // The house service that is the default now, if any (makes none).
  static std::shared_ptr<HouseAdService> Active();

  struct Core;

 private:
  std::shared_ptr<Core> core_;
  std::thread worker_;
};

}  // namespace sdk
