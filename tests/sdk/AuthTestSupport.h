#pragma once
// A local authentication service in the test's own data folder, with the cheapest hash settings so
// that tests run fast (one test checks the real ones).
#include <sodium.h>

#include <memory>

#include "CloudTestSupport.h"
#include "platform/engine/WallClock.h"
#include "platform/sdk/LocalAuth.h"

namespace quince::test {

class AuthTest : public CloudTest {
 protected:
  AuthTest() { engine::WallClock::SetFixed(std::chrono::system_clock::time_point(std::chrono::hours(24 * 20000))); }
  ~AuthTest() override {
    auth.reset();
    engine::WallClock::UseSystem();
  }

  static sdk::LocalAuth::Settings FastSettings() {
    auto s = sdk::LocalAuth::DefaultSettings();
    s.hashOpsLimit = crypto_pwhash_OPSLIMIT_MIN;
    s.hashMemLimit = crypto_pwhash_MEMLIMIT_MIN;
    return s;
  }
  // A new service on the same folder, as at the next start.
  void Restart() {
    auth.reset();
    auth = sdk::LocalAuth::Create(FastSettings());
    auth->WaitIdle();
  }

  template <class T>
  sdk::ServiceTask<T> Await(sdk::ServiceTask<T> task) {
    auth->WaitIdle();
    StepFrames(1);
    EXPECT_TRUE(task.IsCompleted());
    return task;
  }
  // The first error's code, or 0.
  template <class T>
  int Code(const sdk::ServiceTask<T>& task) {
    const auto errors = task.Errors();
    return errors.empty() ? 0 : errors.front().code;
  }
  sdk::UserPtr SignUp(const std::string& email, const std::string& password) {
    auto t = Await(auth->CreateUserWithEmailAndPasswordAsync(email, password));
    EXPECT_TRUE(t.IsCompletedSuccessfully()) << t.ErrorText();
    return t.Result();
  }

  std::shared_ptr<sdk::LocalAuth> auth = sdk::LocalAuth::Create(FastSettings());
};

}  // namespace quince::test
