// The account screen while a password is hashed (Argon2id, libsodium's interactive limits): the
// frames go on at 60 per second, and the answer arrives. Each iteration is one sign-in (or one
// sign-up) from the button press to the profile panel; the counters give the longest frame seen
// meanwhile and the time to the answer. Argument 1: the game's network services on its own
// quince-server (the default without --server), loopback HTTP; 0: the local services.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "bench/FreshFolder.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Paths.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/render/RectTransform.h"
#include "platform/sdk/DefaultServices.h"
#include "platform/sdk/GameServer.h"
#include "platform/sdk/LocalAuth.h"
#include "ui/account/AccountController.h"
#include "services/RecordStore.h"
#include "server/Embedded.h"

namespace {
using Clock = std::chrono::steady_clock;
using engine::GameObject;

struct Screen {
  bench::FreshFolder dir{"quince-account-bench"};
  AccountController* c = nullptr;

  explicit Screen(bool network) {
    engine::Paths::SetDataDir(dir.path());
    engine::PlayerPrefs::Reload();
    sdk::GameServer::SetEmbeddedStarter(network ? sdk::GameServer::EmbeddedStarter(server::StartEmbedded) : nullptr);
    sdk::ResetDefaultServices();
    engine::Engine::Reset();
    GameObject::Create("RecordStore")->AddComponent<RecordStore>()->isTest = true;
    GameObject* root = GameObject::Create("Account");
    root->AddComponent<render::RectTransform>();
    c = root->AddComponent<AccountController>();
    auto child = [&](const char* name) { return GameObject::Create(name, &root->transform()); };
    auto field = [&](const char* name) { return child(name)->AddComponent<render::InputField>(); };
    c->loginPanel = child("LoginPanel");
    c->signupPanel = child("SignupPanel");
    c->profilePanel = child("ProfilePanel");
    c->forgetPasswordPanel = child("ForgetPasswordPanel");
    c->notificationPanel = child("NotificationPanel");
    c->loadingPanel = child("LoadingPanel");
    c->loginEmail = field("LoginEmail");
    c->loginPassword = field("LoginPassword");
    c->signupEmail = field("SignupEmail");
    c->signupPassword = field("SignupPassword");
    c->signupCPassword = field("SignupConfirm");
    c->signupUserName = field("SignupName");
    c->notif_Title_Text = child("Title")->AddComponent<render::Text>();
    c->notif_Message_Text = child("Message")->AddComponent<render::Text>();
    while (!c->auth) Frame();
  }
  ~Screen() {
    engine::Engine::Reset();
    sdk::ResetDefaultServices();
    std::error_code ec;
    std::filesystem::remove_all(engine::Paths::DataDir(), ec);
  }

  // One frame as the window loop runs it: the step, then the rest of its 1/60 s asleep. Returns the
  // step's own duration in milliseconds.
  double Frame() {
    const auto start = Clock::now();
    engine::Engine::Get().Step(1.0f / 60.0f);
    const auto spent = Clock::now() - start;
    std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
    return std::chrono::duration<double, std::milli>(spent).count();
  }

  // Frames until the profile panel shows; the longest frame and the time to the answer.
  void RunUntilProfile(double& longestFrame, double& answer) {
    const auto pressed = Clock::now();
    while (!c->profilePanel->activeSelf()) {
      longestFrame = std::max(longestFrame, Frame());
      if (Clock::now() - pressed > std::chrono::seconds(10)) break;
    }
    answer = std::chrono::duration<double, std::milli>(Clock::now() - pressed).count();
  }
};

void BM_SignInWhileFramesRun(benchmark::State& state) {
  Screen screen(state.range(0) != 0);
  AccountController& c = *screen.c;
  c.signupEmail->SetText("ada@example.com");
  c.signupPassword->SetText("correct horse");
  c.signupCPassword->SetText("correct horse");
  c.SignUpUser();
  double longest = 0, answer = 0, worstAnswer = 0, total = 0;
  screen.RunUntilProfile(longest, answer);
  longest = 0;
  for (auto _ : state) {
    c.LogOut();
    c.loginEmail->SetText("ada@example.com");
    c.loginPassword->SetText("correct horse");
    c.LoginUser();
    screen.RunUntilProfile(longest, answer);
    worstAnswer = std::max(worstAnswer, answer);
    total += answer;
  }
  state.counters["longest_frame_ms"] = longest;
  state.counters["answer_ms"] = total / static_cast<double>(state.iterations());
  state.counters["worst_answer_ms"] = worstAnswer;
}
BENCHMARK(BM_SignInWhileFramesRun)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_SignUpWhileFramesRun(benchmark::State& state) {
  Screen screen(state.range(0) != 0);
  AccountController& c = *screen.c;
  double longest = 0, answer = 0, worstAnswer = 0, total = 0;
  int n = 0;
  for (auto _ : state) {
    c.LogOut();
    c.OpenSignUpPanel();
    c.signupEmail->SetText("player" + std::to_string(++n) + "@example.com");
    c.signupPassword->SetText("correct horse");
    c.signupCPassword->SetText("correct horse");
    c.signupUserName->SetText("Player");
    c.SignUpUser();
    screen.RunUntilProfile(longest, answer);
    worstAnswer = std::max(worstAnswer, answer);
    total += answer;
  }
  state.counters["longest_frame_ms"] = longest;
  state.counters["answer_ms"] = total / static_cast<double>(state.iterations());
  state.counters["worst_answer_ms"] = worstAnswer;
}
BENCHMARK(BM_SignUpWhileFramesRun)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
