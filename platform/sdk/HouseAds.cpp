/*
 * Raises the ads' events on one worker thread, at moments set by the frame clock. A call on an ad
 * or on the service changes the shared Core under its mutex and may queue a job. Once a frame,
 * Tick advances the clock, runs the full-screen timers and, if a job is due, wakes the worker and
 * waits until it is finished. Ads and jobs hold the Core by shared pointer, so an ad may outlive
 * the service; after that, Schedule queues nothing. Handlers run without the mutex, and what they
 * queue waits for a later Tick.
 */
#include "platform/sdk/HouseAds.h"

#include <algorithm>
#include <exception>

#include "platform/engine/Log.h"
#include "platform/sdk/HouseAdLayer.h"
#include "platform/sdk/Network.h"

namespace sdk {

const char* FullScreenKindName(FullScreenKind kind) {
  switch (kind) {
    case FullScreenKind::Interstitial: return "interstitial";
    case FullScreenKind::Rewarded: return "rewarded";
    case FullScreenKind::AppOpen: return "app-open";
  }
  return "?";
}

namespace {
// rfind with position 0 can match only at the very start, so this is a prefix test:
// "house-test/banner" passes, "my/house-test/banner" does not.
bool IsTestUnit(const std::string& unit) { return unit.rfind("house-test/", 0) == 0; }
// What a shown ad earns, in millionths of the currency.
constexpr std::int64_t kBannerValue = 1200, kFullScreenValue = 25000;
}  // namespace

// Everything the ads and the worker share; one mutex guards it all. The worker never holds the
// mutex while it runs a job, so handlers may call back into the service.
struct HouseAdService::Core {
  mutable std::mutex m;
  // wake tells the worker that a tick has due jobs or that the service stops; done tells Tick that
  // the worker has finished the tick.
  std::condition_variable wake, done;
  struct Job {
    // A time on the service's own clock, not the engine's.
    double due;
    // Breaks ties between jobs due at the same moment, so they run in the order they were queued.
    std::uint64_t seq;
    std::uint64_t tick;  // the tick during which it was asked for: it runs at a later one
    std::function<void()> fn;
  };
  std::vector<Job> jobs;
  double now = 0;       // the service's own clock: it follows the engine's, never backwards
  double lastEngineTime = -1;
  // workerTick is the last tick whose jobs are finished. It is behind tick only while the worker
  // has something to do.
  std::uint64_t tick = 0, workerTick = 0, seq = 0;
  bool stop = false;

  HouseAdSettings settings;
  RequestConfiguration configuration;
  bool initialized = false;
  bool pauseApp = false;
  std::mt19937 fill;
  HouseAdRequests requests;
  std::vector<std::pair<int, std::function<void(AppState)>>> appStateHandlers;
  int nextToken = 0;

  struct BannerState {
    AdSize size;
    AdPosition position;
    bool loaded = false, visible = true, destroyed = false;
  };
  // Weak, so the list does not keep a banner's state alive once the banner is gone; Tick removes
  // the expired entries.
  std::vector<std::weak_ptr<BannerState>> banners;

  struct Showing {
    FullScreenKind kind;
    // Serves as an identity only: DropShowing compares it, and nothing dereferences it.
    const void* ad;
    double since;
    bool test;
    // Set by Tick, so the close button cannot answer before the first Tick after the ad went up.
    bool closeShown = false;
    std::function<void(bool earned)> finish;  // raises the closing events, on the worker
  };
  std::optional<Showing> showing;

  // Callers hold m.
  void Schedule(double delay, std::function<void()> fn) {
    // After the destructor has emptied the list, nothing may enter it again: a queued job holds
    // its ad, the ad holds this Core, and the cycle would never be freed.
    if (stop) return;
    // A negative delay counts as none. The job carries the current tick number, so one queued
    // during tick 7 with no delay runs at tick 8 at the earliest.
    jobs.push_back({now + std::max(0.0, delay), ++seq, tick, std::move(fn)});
  }
  // Whether a load for `unit` fills now; `why` says why not. Callers hold m.
  bool Fills(const std::string& unit, std::string& why) {
    // The network comes first, so test units fail too when it is unreachable. Test units return
    // before the draw and use up no random number, which leaves the other units' sequence of fills
    // unchanged.
    if (!Network::Reachable()) {
      why = "No network connection.";
      return false;
    }
    if (unit.empty()) {
      why = "Invalid ad unit id.";
      return false;
    }
    if (IsTestUnit(unit)) return true;
    if (std::uniform_real_distribution<double>(0.0, 1.0)(fill) < settings.fillRate) return true;
    why = "No fill.";
    return false;
  }
  // Takes the full-screen ad off the screen and raises its closing events. Callers hold m.
  void EndShowing(bool earned) {
    if (!showing) return;
    // The finish function is moved out first because the reset destroys it. The screen is free
    // before the closing events are raised, so their handlers may show the next ad.
    auto finish = std::move(showing->finish);
    showing.reset();
    Schedule(0, [finish, earned] { finish(earned); });
  }
  // Puts an ad on the full screen; false (and the reason) when another one is there.
  bool StartShowing(FullScreenKind kind, const void* ad, bool test, std::function<void(bool)> finish,
                    std::string& why) {
    if (showing) {
      why = "Another full-screen ad is showing.";
      return false;
    }
    showing = Showing{kind, ad, now, test, false, std::move(finish)};
    return true;
  }
  // An ad taken down this way raises no closing events and pays no reward, since its finish
  // function goes with it. The comparison keeps one ad's Destroy() from removing another ad.
  void DropShowing(const void* ad) {
    if (showing && showing->ad == ad) showing.reset();
  }
};

namespace {

using Core = HouseAdService::Core;

// Each round handles one tick: it runs the due jobs one by one, the earliest first, then reports
// the tick as done. Of jobs due at 1.0, 0.5 and 0.5, the two at 0.5 go first, in the order they
// were queued.
void WorkerLoop(std::shared_ptr<Core> c) {
  std::unique_lock lock(c->m);
  for (;;) {
    // The condition is tested before sleeping, so a tick counted before a new thread got here is
    // not missed.
    c->wake.wait(lock, [&] { return c->stop || c->workerTick < c->tick; });
    if (c->stop) return;
    for (;;) {
      // The list is searched afresh after each job, because a handler runs with the mutex released
      // and may add jobs, which invalidates iterators. Jobs added meanwhile bear the current tick
      // and are passed over, so a handler that keeps asking for ads cannot hold the frame forever.
      auto best = c->jobs.end();
      for (auto it = c->jobs.begin(); it != c->jobs.end(); ++it)
        if (it->tick < c->tick && it->due <= c->now + 1e-9 &&
            (best == c->jobs.end() || it->due < best->due || (it->due == best->due && it->seq < best->seq)))
          best = it;
      if (best == c->jobs.end()) break;
      std::function<void()> fn = std::move(best->fn);
      c->jobs.erase(best);
      lock.unlock();
      // An exception that left the thread function would end the program. One caught here cuts off
      // the rest of its own job only.
      try {
        fn();
      } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("An ad event handler failed: ") + e.what());
      } catch (...) {
        engine::Debug::LogError("An ad event handler failed.");
      }
      fn = nullptr;  // captured ads and handlers go without the lock held
      lock.lock();
    }
    c->workerTick = c->tick;
    c->done.notify_all();
  }
}

class HouseBanner final : public BannerView, public std::enable_shared_from_this<HouseBanner> {
 public:
  HouseBanner(std::shared_ptr<Core> core, std::string unit, AdSize size, AdPosition position)
      : core_(std::move(core)), unit_(std::move(unit)), state_(std::make_shared<Core::BannerState>()) {
    state_->size = size;
    state_->position = position;
    std::lock_guard lock(core_->m);
    core_->banners.push_back(state_);
  }
  // Locks the mutex, so the last reference to a banner must not be dropped by a thread that holds
  // it. The worker clears its finished job before locking again, and the service's destructor
  // frees dropped jobs after unlocking, for this reason.
  ~HouseBanner() override {
    std::lock_guard lock(core_->m);
    state_->destroyed = true;
  }

  void LoadAd(const AdRequest&) override {
    std::lock_guard lock(core_->m);
    if (state_->destroyed) return;
    // Counted when asked for, whether it fills or not; a size other than Banner counts as a
    // rectangle.
    ++(state_->size == AdSize::Banner ? core_->requests.banner : core_->requests.rectangle);
    // The queued job keeps the banner alive until it is answered, even if the game lets go of it
    // meanwhile.
    auto self = shared_from_this();
    core_->Schedule(core_->settings.loadLatency, [self] { self->Answer(); });
  }
  void Show() override { Set([](Core::BannerState& s) { s.visible = true; }); }
  void Hide() override { Set([](Core::BannerState& s) { s.visible = false; }); }
  void SetPosition(AdPosition position) override {
    Set([position](Core::BannerState& s) { s.position = position; });
  }
  void Destroy() override { Set([](Core::BannerState& s) { s.destroyed = true; }); }

 private:
  template <class F>
  void Set(F change) {
    // Nothing sets destroyed back to false, so Show() after Destroy() brings no picture back.
    std::lock_guard lock(core_->m);
    change(*state_);
  }
  // On the worker.
  void Answer() {
    // The banner may have been destroyed during the latency, hence the second check. Events are
    // raised after the inner block has released the mutex, which is not recursive, so a handler
    // may call the banner. A failed reload leaves an earlier picture in place.
    std::string why;
    bool filled;
    {
      std::lock_guard lock(core_->m);
      if (state_->destroyed) return;
      filled = core_->Fills(unit_, why);
      if (filled) state_->loaded = true;
    }
    if (!filled) {
      OnFailedToLoad.Invoke({why});
      return;
    }
    OnLoaded.Invoke();
    OnPaid.Invoke({"USD", kBannerValue});
  }

  std::shared_ptr<Core> core_;
  std::string unit_;
  std::shared_ptr<Core::BannerState> state_;
};

// What interstitials and rewarded videos share: one load at a time, shown once per load.
template <class Base>
class HouseFullScreen : public Base, public std::enable_shared_from_this<HouseFullScreen<Base>> {
 public:
  HouseFullScreen(std::shared_ptr<Core> core, std::string unit, FullScreenKind kind)
      : core_(std::move(core)), unit_(std::move(unit)), kind_(kind) {}

  void Load(const AdRequest&) override {
    std::lock_guard lock(core_->m);
    if (destroyed_) return;
    ++(kind_ == FullScreenKind::Interstitial ? core_->requests.interstitial : core_->requests.rewarded);
    auto self = this->shared_from_this();
    core_->Schedule(core_->settings.loadLatency, [self] { self->Answer(); });
  }
  bool IsLoaded() const override {
    std::lock_guard lock(core_->m);
    return loaded_ && !destroyed_;
  }
  void Show() override {
    std::lock_guard lock(core_->m);
    if (destroyed_) return;
    auto self = this->shared_from_this();
    // This text stands when no ad is loaded; StartShowing replaces it when another ad is in the
    // way.
    std::string why = "The ad is not ready.";
    if (!loaded_ || !core_->StartShowing(kind_, this, IsTestUnit(unit_), [self](bool earned) { self->Closed(earned); }, why)) {
      core_->Schedule(0, [self, why] { self->OnFailedToShow.Invoke({why}); });
      return;
    }
    // Used up at once, so a further Show() needs a new load, even while this ad is still up.
    loaded_ = false;
    // One job for all three events keeps their order and lets no other job's event come between
    // them.
    core_->Schedule(0, [self] {
      self->OnOpening.Invoke();
      self->OnImpression.Invoke();
      self->OnPaid.Invoke({"USD", kFullScreenValue});
    });
  }
  void Destroy() override {
    std::lock_guard lock(core_->m);
    destroyed_ = true;
    loaded_ = false;
    core_->DropShowing(this);
  }

 private:
  void Answer() {
    std::string why;
    bool filled;
    {
      std::lock_guard lock(core_->m);
      if (destroyed_) return;
      filled = core_->Fills(unit_, why);
      // The newest answer counts either way: a failed reload also takes back an ad loaded earlier.
      loaded_ = filled;
    }
    if (filled)
      this->OnLoaded.Invoke();
    else
      this->OnFailedToLoad.Invoke({why});
  }
  void Closed(bool earned) {
    // For interstitials this branch is not compiled, so their base needs no reward event. The
    // reward comes before the close, with the amount set at that moment rather than at load time.
    if constexpr (std::is_same_v<Base, RewardedAd>) {
      if (earned) {
        Reward r;
        {
          std::lock_guard lock(core_->m);
          r = core_->settings.reward;
        }
        this->OnUserEarnedReward.Invoke(r);
      }
    }
    this->OnClosed.Invoke();
  }

  std::shared_ptr<Core> core_;
  std::string unit_;
  FullScreenKind kind_;
  bool loaded_ = false, destroyed_ = false;  // guarded by core_->m
};

// Made only after a load has filled, so it has no loading state of its own. It can be shown once.
class HouseAppOpen final : public AppOpenAd, public std::enable_shared_from_this<HouseAppOpen> {
 public:
  HouseAppOpen(std::shared_ptr<Core> core, bool test) : core_(std::move(core)), test_(test) {}

  void Show() override {
    std::lock_guard lock(core_->m);
    if (destroyed_) return;
    auto self = shared_from_this();
    std::string why = "The ad was already shown.";
    // A try refused because another ad is up leaves shown_ false, so this ad can still be shown
    // later.
    if (shown_ || !core_->StartShowing(FullScreenKind::AppOpen, this, test_, [self](bool) { self->OnDismissed.Invoke(); }, why)) {
      core_->Schedule(0, [self, why] { self->OnFailedToPresent.Invoke({why}); });
      return;
    }
    shown_ = true;
    core_->Schedule(0, [self] {
      self->OnPresented.Invoke();
      self->OnImpression.Invoke();
      self->OnPaid.Invoke({"USD", kFullScreenValue});
    });
  }
  void Destroy() override {
    std::lock_guard lock(core_->m);
    destroyed_ = true;
    core_->DropShowing(this);
  }

 private:
  std::shared_ptr<Core> core_;
  bool test_;
  bool shown_ = false, destroyed_ = false;
};

}  // namespace

HouseAdService::HouseAdService(HouseAdSettings settings) : core_(std::make_shared<Core>()) {
  core_->settings = settings;
  core_->fill.seed(settings.fillSeed);
  // The worker starts when the first job is due (Tick), not with the program: a process that is
  // still one thread when the window opens reads the X input method's tables without locking.
  HouseAdLayer::InstallOnce();
}

HouseAdService::~HouseAdService() {
  // Declared outside the locked block so that the jobs, and any banners they hold, are destroyed
  // without the mutex. Their events are not raised. The worker is joined after the lock is
  // released, since it needs the mutex to see stop.
  std::vector<Core::Job> dropped;
  {
    std::lock_guard lock(core_->m);
    core_->stop = true;
    dropped.swap(core_->jobs);
    core_->showing.reset();
  }
  core_->wake.notify_all();
  core_->done.notify_all();
  if (worker_.joinable()) worker_.join();
}

void HouseAdService::Initialize(std::function<void()> onComplete) {
  std::lock_guard lock(core_->m);
  core_->initialized = true;
  if (onComplete) core_->Schedule(0, std::move(onComplete));
}

void HouseAdService::SetRequestConfiguration(const RequestConfiguration& configuration) {
  std::lock_guard lock(core_->m);
  core_->configuration = configuration;
}

void HouseAdService::SetPauseAppDuringFullScreenAds(bool pause) {
  std::lock_guard lock(core_->m);
  core_->pauseApp = pause;
}

int HouseAdService::SubscribeAppStateChanged(std::function<void(AppState)> handler) {
  std::lock_guard lock(core_->m);
  // Tokens start at 1 and are not used again, so unsubscribing twice with the same token removes
  // nobody else's handler.
  core_->appStateHandlers.emplace_back(++core_->nextToken, std::move(handler));
  return core_->nextToken;
}

void HouseAdService::UnsubscribeAppStateChanged(int token) {
  std::lock_guard lock(core_->m);
  std::erase_if(core_->appStateHandlers, [token](const auto& h) { return h.first == token; });
}

void HouseAdService::NotifyAppState(AppState state) {
  // The handlers run from a copy, on the caller's thread and without the mutex, so they may
  // subscribe or unsubscribe. One removed during the round is still called in it.
  std::vector<std::function<void(AppState)>> handlers;
  {
    std::lock_guard lock(core_->m);
    for (const auto& h : core_->appStateHandlers) handlers.push_back(h.second);
  }
  for (const auto& h : handlers)
    if (h) h(state);
}

std::shared_ptr<BannerView> HouseAdService::CreateBannerView(std::string unitId, AdSize size, AdPosition position) {
  return std::make_shared<HouseBanner>(core_, std::move(unitId), size, position);
}

std::shared_ptr<InterstitialAd> HouseAdService::CreateInterstitialAd(std::string unitId) {
  return std::make_shared<HouseFullScreen<InterstitialAd>>(core_, std::move(unitId), FullScreenKind::Interstitial);
}

std::shared_ptr<RewardedAd> HouseAdService::CreateRewardedAd(std::string unitId) {
  return std::make_shared<HouseFullScreen<RewardedAd>>(core_, std::move(unitId), FullScreenKind::Rewarded);
}

void HouseAdService::LoadAppOpenAd(std::string unitId, ScreenOrientation, const AdRequest&, AppOpenLoadCallback done) {
  std::lock_guard lock(core_->m);
  ++core_->requests.appOpen;
  // The job captures the Core and not the service, because the ad it makes keeps the Core and may
  // outlive the service.
  std::shared_ptr<Core> core = core_;
  core_->Schedule(core_->settings.loadLatency, [core, unitId = std::move(unitId), done = std::move(done)] {
    std::string why;
    bool filled;
    {
      std::lock_guard l(core->m);
      filled = core->Fills(unitId, why);
    }
    // Checked after the fill, so a request without a callback uses up its random number like the
    // others.
    if (!done) return;
    if (filled)
      done(std::make_shared<HouseAppOpen>(core, IsTestUnit(unitId)), std::nullopt);
    else
      done(nullptr, AdError{why});
  });
}

HouseAdSettings HouseAdService::settings() const {
  std::lock_guard lock(core_->m);
  return core_->settings;
}

void HouseAdService::SetSettings(const HouseAdSettings& settings) {
  std::lock_guard lock(core_->m);
  // The random source restarts only for a new seed; changing other settings goes on with the same
  // sequence.
  if (settings.fillSeed != core_->settings.fillSeed) core_->fill.seed(settings.fillSeed);
  core_->settings = settings;
}

RequestConfiguration HouseAdService::requestConfiguration() const {
  std::lock_guard lock(core_->m);
  return core_->configuration;
}

bool HouseAdService::initialized() const {
  std::lock_guard lock(core_->m);
  return core_->initialized;
}

HouseAdScreen HouseAdService::Screen() const {
  std::lock_guard lock(core_->m);
  HouseAdScreen s;
  // For each size the oldest banner that is loaded and visible is the one reported; the others
  // stay hidden behind it.
  for (const auto& weak : core_->banners) {
    auto b = weak.lock();
    if (!b || !b->loaded || !b->visible || b->destroyed) continue;
    if (b->size == AdSize::Banner && !s.banner) {
      s.banner = true;
      s.bannerPosition = b->position;
    } else if (b->size == AdSize::MediumRectangle && !s.rectangle) {
      s.rectangle = true;
      s.rectanglePosition = b->position;
    }
  }
  if (const auto& f = core_->showing) {
    s.fullScreen = f->kind;
    s.testAd = f->test;
    s.fullScreenSeconds = core_->now - f->since;
    s.closeShown = f->closeShown;
    if (f->kind == FullScreenKind::Rewarded)
      s.rewardSecondsLeft = std::max(0.0, core_->settings.rewardedSeconds - s.fullScreenSeconds);
  }
  return s;
}

HouseAdRequests HouseAdService::Requests() const {
  std::lock_guard lock(core_->m);
  return core_->requests;
}

bool HouseAdService::CloseFullScreen() {
  std::lock_guard lock(core_->m);
  if (!core_->showing || !core_->showing->closeShown) return false;
  // The ad leaves the screen now, while its closing events wait for the next Tick.
  core_->EndShowing(false);
  return true;
}

void HouseAdService::Tick(double now) {
  std::unique_lock lock(core_->m);
  // A restarted engine clock (a new world) does not move the service's clock back.
  if (core_->lastEngineTime >= 0 && now > core_->lastEngineTime) core_->now += now - core_->lastEngineTime;
  // Kept even when the engine's clock went back, so counting goes on from there: engine times 10,
  // 12, 0 and 1 add nothing, 2, nothing and 1 second.
  core_->lastEngineTime = now;
  // From here on the parameter holds the service's time, the one that since and due are measured
  // in.
  now = core_->now;
  std::erase_if(core_->banners, [](const auto& w) { return w.expired(); });
  if (auto& f = core_->showing) {
    const double shown = now - f->since;
    switch (f->kind) {
      case FullScreenKind::Interstitial:
        f->closeShown = shown >= core_->settings.interstitialCloseAfter - 1e-9;
        break;
      case FullScreenKind::AppOpen:
        f->closeShown = true;
        break;
      case FullScreenKind::Rewarded:
        f->closeShown = true;  // closing early forfeits the reward
        if (shown >= core_->settings.rewardedSeconds - 1e-9) core_->EndShowing(true);
        break;
    }
  }
  // Counted up after the timers, so the closing job of a finished video carries the old number and
  // its reward is raised within this same Tick.
  ++core_->tick;
  // Most frames nothing is due: the worker is not woken at all.
  const bool due = std::any_of(core_->jobs.begin(), core_->jobs.end(), [&](const Core::Job& j) {
    return j.tick < core_->tick && j.due <= core_->now + 1e-9;
  });
  if (!due) {
    // Marks the tick as done in the worker's place; otherwise a stray wake-up would find it behind
    // and make it search the list.
    core_->workerTick = core_->tick;
    return;
  }
  if (!worker_.joinable()) worker_ = std::thread(WorkerLoop, core_);
  core_->wake.notify_all();
  // The frame stands still until the handlers are through, so a handler must not wait for the main
  // thread.
  core_->done.wait(lock, [&] { return core_->stop || core_->workerTick == core_->tick; });
}

}  // namespace sdk
