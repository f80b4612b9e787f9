/*
 * Exercises tasks from both ends: a completion source or a background job finishes the task, and a
 * continuation reads the outcome. Completion may happen on another thread and is visible on the
 * task at once. The continuation is only queued, and runs on the main thread when StepFrames
 * drains the queue. That gap is why the tests check state both before and after a frame.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "platform/engine/Task.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {
class TaskTest : public quince::test::EngineTest {
 protected:
  // Background jobs are waited for here because the base fixture is torn down right after this
  // destructor.
  ~TaskTest() override { WaitForBackgroundWork(); }
  const std::thread::id mainThread = std::this_thread::get_id();
};
}  // namespace

TEST_F(TaskTest, ContinuationWaitsForTheNextFrameEvenWhenAlreadyComplete) {
  TaskCompletionSource<int> source;
  // The result is set before the continuation is attached, the case in which an inline call would
  // be easiest to make by mistake.
  source.SetResult(5);
  int seen = 0;
  source.task().ContinueWithOnMainThread([&](const Task<int>& t) { seen = t.Result(); });
  EXPECT_EQ(seen, 0);  // never inline
  StepFrames(1);
  EXPECT_EQ(seen, 5);
  StepFrames(3);
  EXPECT_EQ(seen, 5);
}

TEST_F(TaskTest, CompletionFromAnotherThreadRunsTheContinuationOnTheMainThread) {
  TaskCompletionSource<std::string> source;
  std::string result;
  std::thread::id ranOn;
  source.task().ContinueWithOnMainThread([&](const Task<std::string>& t) {
    ranOn = std::this_thread::get_id();
    result = t.Result();
  });
  // The lambda copies the source, and the original's task still completes, so copies share one
  // state. Joining before the checks makes the completion certain to have happened.
  std::thread producer([source] { source.SetResult("{\"ULifes\":5}"); });
  producer.join();
  EXPECT_TRUE(source.task().IsCompletedSuccessfully());
  EXPECT_EQ(result, "");  // not until a frame drains the queue
  StepFrames(1);
  EXPECT_EQ(result, "{\"ULifes\":5}");
  EXPECT_EQ(ranOn, mainThread);
}

TEST_F(TaskTest, FirstCompletionWinsAndFaultsCarryTheirMessage) {
  TaskCompletionSource<int> source;
  EXPECT_TRUE(source.SetError("network unreachable"));
  // The later calls return false and leave the first outcome in place, so the error text below is
  // still the original one.
  EXPECT_FALSE(source.SetResult(1));
  EXPECT_FALSE(source.SetCanceled());
  const Task<int> t = source.task();
  EXPECT_TRUE(t.IsCompleted());
  EXPECT_TRUE(t.IsFaulted());
  EXPECT_FALSE(t.IsCanceled());
  EXPECT_EQ(t.Error(), "network unreachable");
  EXPECT_EQ(t.Result(), 0);  // a default, and the misuse is logged
  EXPECT_TRUE(LogContains("did not succeed"));

  TaskCompletionSource<void> cancel;
  cancel.SetCanceled();
  EXPECT_TRUE(cancel.task().IsCanceled());
  EXPECT_TRUE(cancel.task().IsCompleted());
  EXPECT_FALSE(cancel.task().IsFaulted());
}

TEST_F(TaskTest, BackgroundWorkCompletesOrFaults) {
  std::thread::id workedOn;
  auto value = RunInBackground([&] {
    workedOn = std::this_thread::get_id();
    return 6 * 7;
  });
  // The lambda only throws, and the exception's text becomes the task's error instead of leaving
  // the worker thread.
  auto failing = RunInBackground<int>([]() -> int { throw std::runtime_error("disk full"); });
  bool voidDone = false;
  auto nothing = RunInBackground([] {});
  nothing.ContinueWithOnMainThread([&](const Task<void>& t) { voidDone = t.IsCompletedSuccessfully(); });

  std::string faultSeen;
  failing.ContinueWithOnMainThread([&](const Task<int>& t) { faultSeen = t.Error(); });
  // This waits for the work but runs no continuations, so completed tasks and unset flags can be
  // seen together.
  WaitForBackgroundWork();
  EXPECT_TRUE(nothing.IsCompleted());
  EXPECT_FALSE(voidDone);  // finished, but the continuation waits for a frame
  StepFrames(1);
  EXPECT_TRUE(voidDone);
  EXPECT_EQ(value.Result(), 42);
  EXPECT_NE(workedOn, mainThread);
  EXPECT_TRUE(failing.IsFaulted());
  EXPECT_EQ(faultSeen, "disk full");
}

TEST_F(TaskTest, EmptyAndReadyMadeTasks) {
  Task<int> empty;
  EXPECT_FALSE(empty.valid());
  EXPECT_FALSE(empty.IsCompleted());
  empty.ContinueWithOnMainThread([](const Task<int>&) {});
  EXPECT_TRUE(LogContains("empty task"));

  EXPECT_EQ(Task<int>::FromResult(3).Result(), 3);
  EXPECT_EQ(Task<int>::FromError("no").Error(), "no");
  EXPECT_TRUE(Task<void>::Completed().IsCompletedSuccessfully());
  // The log is cleared so that the next message can only come from reading a result too early.
  Debug::Clear();
  EXPECT_EQ(TaskCompletionSource<int>().task().Result(), 0);
  EXPECT_TRUE(LogContains("before the task completed"));
}
