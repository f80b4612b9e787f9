#pragma once
// The ads SDK as the game sees it: five formats (banner, medium rectangle, interstitial, rewarded,
// app-open), each with its load, show and release operations and its events; the SDK's start-up,
// request configuration, app foreground notices and its main-thread executor.
//
// Threads: an ad's events may be raised on the SDK's own thread, never inside the call that asked
// for them. A handler that starts a request or touches the game posts that work to the main
// thread (ExecuteOnMainThread). App-state notices arrive on the main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sdk {

// A list of handlers that may be added to and raised from different threads. Raising calls a copy
// of the list, without a lock held, so a handler may add handlers.
template <class... Args>
class AdEvent {
 public:
  void Add(std::function<void(Args...)> fn) {
    std::lock_guard lock(mutex_);
    handlers_.push_back(std::move(fn));
  }
  void Invoke(Args... args) const {
    std::vector<std::function<void(Args...)>> copy;
    {
      std::lock_guard lock(mutex_);
      copy = handlers_;
    }
    for (const auto& fn : copy)
      if (fn) fn(args...);
  }
  std::size_t count() const {
    std::lock_guard lock(mutex_);
    return handlers_.size();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void(Args...)>> handlers_;
};

struct AdRequest {
  std::vector<std::string> keywords;
  AdRequest& AddKeyword(std::string word) {
    keywords.push_back(std::move(word));
    return *this;
  }
};

struct AdError {
  std::string message;
};

// What an ad earned: value in millionths of the currency.
struct AdValue {
  std::string currencyCode;
  std::int64_t value = 0;
};

struct Reward {
  double amount = 0;
  std::string type;
};

enum class AdSize { Banner, MediumRectangle };
enum class AdPosition { Top, TopLeft };
enum class ScreenOrientation { Portrait, Landscape };
enum class AppState { Foreground, Background };
enum class ChildDirectedTreatment { Unspecified, Yes, No };

const char* AppStateName(AppState s);

struct RequestConfiguration {
  ChildDirectedTreatment tagForChildDirectedTreatment = ChildDirectedTreatment::Unspecified;
};

class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void SetPosition(AdPosition position) = 0;
  // Releases the view: it leaves the screen and raises nothing more.
  virtual void Destroy() = 0;

  AdEvent<> OnLoaded;
  AdEvent<AdError> OnFailedToLoad;
  AdEvent<> OnOpening;
  AdEvent<> OnClosed;
  AdEvent<AdValue> OnPaid;
};

// What interstitials and rewarded ads share: one load, shown once.
class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;
  virtual void Load(const AdRequest& request) = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
  virtual void Destroy() = 0;

  AdEvent<> OnLoaded;
  AdEvent<AdError> OnFailedToLoad;
  AdEvent<> OnOpening;
  AdEvent<> OnClosed;
  AdEvent<> OnImpression;
  AdEvent<AdError> OnFailedToShow;
  AdEvent<AdValue> OnPaid;
};

class InterstitialAd : public FullScreenAd {};

// Raises OnUserEarnedReward, then OnClosed, when it was watched to its end.
class RewardedAd : public FullScreenAd {
 public:
  AdEvent<Reward> OnUserEarnedReward;
};

class AppOpenAd {
 public:
  virtual ~AppOpenAd() = default;
  virtual void Show() = 0;
  virtual void Destroy() = 0;

  AdEvent<> OnDismissed;
  AdEvent<AdError> OnFailedToPresent;
  AdEvent<> OnPresented;
  AdEvent<> OnImpression;
  AdEvent<AdValue> OnPaid;
};

// Either an ad or the error, never both.
using AppOpenLoadCallback = std::function<void(std::shared_ptr<AppOpenAd>, std::optional<AdError>)>;

class AdService {
 public:
  virtual ~AdService() = default;

  // Starts the SDK; onComplete (may be empty) is called once it is ready, on the SDK's thread.
  virtual void Initialize(std::function<void()> onComplete) = 0;
  virtual void SetRequestConfiguration(const RequestConfiguration& configuration) = 0;
  // Whether the app pauses while a full-screen ad shows (a phone platform's option).
  virtual void SetPauseAppDuringFullScreenAds(bool pause) = 0;
  // Foreground and background notices, on the main thread. Returns a token for Unsubscribe.
  virtual int SubscribeAppStateChanged(std::function<void(AppState)> handler) = 0;
  virtual void UnsubscribeAppStateChanged(int token) = 0;
  // Runs work on the main thread during the next frame.
  virtual void ExecuteOnMainThread(std::function<void()> work);

  virtual std::shared_ptr<BannerView> CreateBannerView(std::string unitId, AdSize size, AdPosition position) = 0;
  virtual std::shared_ptr<InterstitialAd> CreateInterstitialAd(std::string unitId) = 0;
  virtual std::shared_ptr<RewardedAd> CreateRewardedAd(std::string unitId) = 0;
  virtual void LoadAppOpenAd(std::string unitId, ScreenOrientation orientation, const AdRequest& request,
                             AppOpenLoadCallback done) = 0;

  // The service the game uses: unless one was set, the local house-ad service, made on first use.
  static std::shared_ptr<AdService> Default();
  // nullptr goes back to a new house-ad service on next use.
  static void SetDefault(std::shared_ptr<AdService> service);
};

}  // namespace sdk
