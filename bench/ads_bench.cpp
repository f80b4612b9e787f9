// What the house ads cost the frame: an empty engine frame with the service's tick and its layer
// (the banner up, nothing due), and a load answered by the worker thread within the frame loop.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/engine/Engine.h"
#include "platform/sdk/HouseAds.h"

using namespace engine;

namespace {

void BM_FrameWithTheBannerUp(benchmark::State& state) {
  Engine::Reset();
  sdk::HouseAdSettings settings;
  settings.loadLatency = 0;
  auto ads = std::make_shared<sdk::HouseAdService>(settings);
  const bool withAds = state.range(0) != 0;
  if (withAds) sdk::AdService::SetDefault(ads);
  auto banner = ads->CreateBannerView("house/banner", sdk::AdSize::Banner, sdk::AdPosition::Top);
  banner->LoadAd({});
  Engine& engine = Engine::Get();
  for (int i = 0; i < 5; ++i) engine.Step(1.0f / 60);
  for (auto _ : state) engine.Step(1.0f / 60);
  state.counters["bannerShown"] = ads->Screen().banner;
  sdk::AdService::SetDefault(nullptr);
  Engine::Reset();
}
BENCHMARK(BM_FrameWithTheBannerUp)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_LoadAnsweredOnTheWorker(benchmark::State& state) {
  Engine::Reset();
  sdk::HouseAdSettings settings;
  settings.loadLatency = 0;
  auto ads = std::make_shared<sdk::HouseAdService>(settings);
  sdk::AdService::SetDefault(ads);
  Engine& engine = Engine::Get();
  engine.Step(1.0f / 60);
  for (auto _ : state) {
    auto ad = ads->CreateInterstitialAd("house/interstitial");
    ad->Load({});
    while (!ad->IsLoaded()) engine.Step(1.0f / 60);
  }
  sdk::AdService::SetDefault(nullptr);
  Engine::Reset();
}
BENCHMARK(BM_LoadAnsweredOnTheWorker)->Unit(benchmark::kMicrosecond);

}  // namespace
