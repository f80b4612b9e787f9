// Timed routines: the waits the game's scripts depend on.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "support/EngineTest.h"

using namespace engine;
using quince::test::EngineTest;

namespace {

// Empty because the tests need a behaviour only as the owner of routines.
struct Runner : Behaviour {};

Runner* MakeRunner(const char* name = "runner") { return GameObject::Create(name)->AddComponent<Runner>(); }

class RoutineTest : public EngineTest {};

TEST_F(RoutineTest, StartRunsToTheFirstWaitAtOnce) {
  auto* r = MakeRunner();
  std::vector<int> trace;
  // A coroutine lambda keeps its captures in the lambda object, not in the coroutine. It must
  // therefore have a name and outlive the routine; calling a temporary one would leave the
  // references dangling after the first wait.
  auto script = [&]() -> Routine {
    trace.push_back(1);
    co_await NextFrame();
    trace.push_back(2);
  };
  r->StartCoroutine(script());
  // No frame has run yet: StartCoroutine itself runs the body as far as its first wait.
  EXPECT_EQ(trace, std::vector<int>{1});
  StepFrames(1);
  EXPECT_EQ(trace, (std::vector<int>{1, 2}));
}

TEST_F(RoutineTest, SecondsWaitCountsGameTimeAndFreezesAtTimeScaleZero) {
  auto* r = MakeRunner();
  bool done = false;
  auto script = [&]() -> Routine {
    co_await WaitForSeconds(1.0f);
    done = true;
  };
  r->StartCoroutine(script());
  StepSeconds(0.5);
  Time::SetTimeScale(0);
  StepSeconds(5);  // real time passes, game time does not
  EXPECT_FALSE(done);
  EXPECT_NEAR(Time::time(), 0.5, 1e-6);
  Time::SetTimeScale(1);
  // Game time reaches 0.5 + 0.45 = 0.95 s, just short of the wait. The next 0.1 s takes it to 1.05
  // s.
  StepSeconds(0.45);
  EXPECT_FALSE(done);
  StepSeconds(0.1);
  EXPECT_TRUE(done);
}

TEST_F(RoutineTest, PhysicsStepWaitsAdvanceEveryFiftiethOfAGameSecond) {
  auto* r = MakeRunner();
  std::vector<double> stamps;
  auto script = [&]() -> Routine {
    for (;;) {
      co_await WaitForFixedUpdate();
      stamps.push_back(Time::fixedTime());
    }
  };
  r->StartCoroutine(script());
  StepSeconds(1.0);
  ASSERT_EQ(stamps.size(), 50u);
  // The first stamp is 0.02, not 0: the routine resumes after a step has been counted.
  for (std::size_t i = 0; i < stamps.size(); ++i) EXPECT_NEAR(stamps[i], 0.02 * (i + 1), 1e-6);

  Time::SetTimeScale(0);
  StepSeconds(1.0);
  EXPECT_EQ(stamps.size(), 50u);  // no physics while paused
  Time::SetTimeScale(0.5f);
  // At half speed one real second is 0.5 game seconds, which adds 25 steps to the 50.
  StepSeconds(1.0);
  EXPECT_EQ(stamps.size(), 75u);  // half speed: half the steps
}

TEST_F(RoutineTest, RoutineEndsWhenItsObjectIsDestroyedOrHidden) {
  struct Case {
    const char* what;
    // A plain function pointer is enough since none of the lambdas captures anything. Each gets
    // the routine's own object, and the last one reaches the parent from there.
    void (*end)(GameObject*);
  };
  const Case cases[] = {
      {"destroyed", [](GameObject* o) { Destroy(o); }},
      {"hidden", [](GameObject* o) { o->SetActive(false); }},
      {"parent hidden", [](GameObject* o) { o->transform().parent()->gameObject()->SetActive(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* parent = GameObject::Create("parent");
    auto* obj = GameObject::Create("obj", &parent->transform());
    auto* r = obj->AddComponent<Runner>();
    int ticks = 0;
    bool localDestroyed = false;
    // The loop below never ends by itself, so this destructor runs only if the engine destroys the
    // suspended routine along with its locals.
    struct Guard {
      bool* flag;
      ~Guard() { *flag = true; }
    };
    auto script = [&]() -> Routine {
      Guard g{&localDestroyed};
      for (;;) {
        co_await NextFrame();
        ++ticks;
      }
    };
    r->StartCoroutine(script());
    StepFrames(3);
    EXPECT_EQ(ticks, 3);
    c.end(obj);
    StepFrames(3);
    EXPECT_LE(ticks, 4);  // a destroyed object still lives out its frame
    EXPECT_TRUE(localDestroyed) << "the routine's locals are released";
    EXPECT_EQ(Engine::Get().routineCount(), 0u);
    // Clears the scene for the next case; the frame after it is needed because Destroy doesn't
    // take effect at once.
    Destroy(parent);
    StepFrames(1);
  }
}

TEST_F(RoutineTest, HidingStopsRoutinesButShowingDoesNotRestartThem) {
  auto* r = MakeRunner();
  int ticks = 0;
  auto script = [&]() -> Routine {
    for (;;) {
      co_await NextFrame();
      ++ticks;
    }
  };
  r->StartCoroutine(script());
  // Hidden and shown again with no frame in between, so the routine must end inside
  // SetActive(false). If the engine looked only once a frame, it would miss the change and the
  // ticks would go on.
  r->gameObject()->SetActive(false);
  r->gameObject()->SetActive(true);
  StepFrames(3);
  EXPECT_EQ(ticks, 0);
}

TEST_F(RoutineTest, NestedRoutinesAndWaitingForAnotherRoutine) {
  auto* r = MakeRunner();
  std::vector<std::string> trace;
  auto child = [&](const char* tag) -> Routine {
    trace.push_back(std::string(tag) + " start");
    co_await WaitForSeconds(0.1f);
    trace.push_back(std::string(tag) + " end");
  };
  auto parent = [&]() -> Routine {
    // Awaiting the routine directly runs it as part of this one. For b it is started on its own
    // instead, and WaitFor waits on the handle that returns.
    co_await child("a");
    trace.push_back("after a");
    Coroutine b = r->StartCoroutine(child("b"));
    co_await WaitFor(b);
    trace.push_back("after b");
  };
  r->StartCoroutine(parent());
  // The two waits of 0.1 s run one after the other, so half a second leaves ample time for both.
  StepSeconds(0.5);
  EXPECT_EQ(trace, (std::vector<std::string>{"a start", "a end", "after a", "b start", "b end", "after b"}));
}

TEST_F(RoutineTest, WaitUntilAndEndOfFrameOrder) {
  auto* r = MakeRunner();
  bool flag = false;
  std::vector<std::string> trace;
  auto waiter = [&]() -> Routine {
    co_await WaitUntil([&] { return flag; });
    trace.push_back("until");
    co_await WaitForEndOfFrame();
    trace.push_back("end of frame");
  };
  r->StartCoroutine(waiter());
  StepFrames(5);
  EXPECT_TRUE(trace.empty());
  flag = true;
  StepFrames(1);
  // Both entries come from a single frame: a wait for the end of the frame, begun while routines
  // resume, is met by that same frame.
  EXPECT_EQ(trace, (std::vector<std::string>{"until", "end of frame"}));
}

// The beat wait must resume exactly where a routine polling on the same beat would: same frame,
// same place among the routines of that frame, under uneven frame times too; it looks at the
// condition only on beats and not at all when it already holds.
TEST_F(RoutineTest, WaitUntilOnBeatResumesWherePollingOnTheBeatWould) {
  auto* r = MakeRunner();
  bool settled = false;
  // Counts how often the condition is called, to tell a look on each beat from a look on each
  // frame.
  int looks = 0;
  std::vector<std::string> trace;
  // The reference that the beat wait must match. Both routines first wait one frame, so their
  // beats start from the same moment.
  auto polling = [&]() -> Routine {
    co_await NextFrame();
    while (!settled) co_await WaitForSeconds(0.1f);
    trace.push_back("poll " + std::to_string(Time::frameCount()));
  };
  auto onBeat = [&]() -> Routine {
    co_await NextFrame();
    co_await WaitUntilOnBeat(0.1f, [&] { ++looks; return settled; });
    trace.push_back("beat " + std::to_string(Time::frameCount()));
  };
  auto alreadyTrue = [&]() -> Routine {
    co_await WaitUntilOnBeat(0.1f, [] { return true; });
    trace.push_back("at once");
  };
  r->StartCoroutine(polling());
  r->StartCoroutine(onBeat());
  r->StartCoroutine(alreadyTrue());
  // The condition already held, so the third routine went straight through its wait inside
  // StartCoroutine. The other two are still waiting.
  EXPECT_EQ(trace, std::vector<std::string>{"at once"});
  // Frames from 7 to 90 ms don't line up with the 0.1 s beat, so a beat wait that measured time
  // differently from the polling one could resume on another frame.
  const float uneven[] = {0.016f, 0.05f, 0.007f, 0.033f, 0.021f, 0.09f, 0.012f, 0.04f, 0.016f, 0.016f};
  for (int round = 0; round < 3; ++round)
    for (float dt : uneven) Engine::Get().Step(dt);
  EXPECT_EQ(trace.size(), 1u);
  const int looksBefore = looks;
  EXPECT_GE(looksBefore, 8);   // about one a beat over 0.93 s
  EXPECT_LE(looksBefore, 10);  // not one a frame (31 frames)
  settled = true;
  // Another 0.301 s of frames, enough for the next beat to come round and both routines to see the
  // change.
  for (float dt : uneven) Engine::Get().Step(dt);
  ASSERT_EQ(trace.size(), 3u);
  // Same frame, and the polling routine (started first) still goes first.
  EXPECT_EQ(trace[1].substr(0, 5), "poll ");
  // Dropping the five characters of "poll " leaves the frame number, so "poll 35" demands "beat
  // 35".
  EXPECT_EQ(trace[2], "beat " + trace[1].substr(5));
}

TEST_F(RoutineTest, StopCoroutineAndAFailingRoutine) {
  auto* r = MakeRunner();
  int ticks = 0;
  auto loop = [&]() -> Routine {
    for (;;) {
      co_await NextFrame();
      ++ticks;
    }
  };
  auto failing = [&]() -> Routine {
    co_await NextFrame();
    // The exception must stop at the engine, which logs it and drops this routine without
    // disturbing the frame or the loop beside it.
    throw std::runtime_error("boom");
  };
  Coroutine c = r->StartCoroutine(loop());
  r->StartCoroutine(failing());
  StepFrames(2);
  EXPECT_TRUE(LogContains("Routine failed: boom"));
  r->StopCoroutine(c);
  // Stopping takes effect at once, with no frame needed.
  EXPECT_FALSE(c.IsRunning());
  int before = ticks;
  StepFrames(2);
  EXPECT_EQ(ticks, before);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefusedWithAnError) {
  auto* r = MakeRunner("sleeper");
  r->gameObject()->SetActive(false);
  auto script = []() -> Routine { co_await NextFrame(); };
  Coroutine c = r->StartCoroutine(script());
  // A refused start still returns a handle that can be asked, and it reports that nothing is
  // running.
  EXPECT_FALSE(c.IsRunning());
  EXPECT_TRUE(LogContains("couldn't be started"));
}

// Routines waiting alike resume in the order they were started, whatever they waited for before,
// and stopping one behaviour's routines leaves every other behaviour's running.
TEST_F(RoutineTest, RoutinesResumeInStartOrderAndStopOnlyWithTheirOwnBehaviour) {
  auto* a = MakeRunner("a");
  auto* b = MakeRunner("b");
  std::string trace;
  // The tag and the wait are taken by value, so each routine keeps its own copies for as long as
  // it runs.
  auto ticker = [&](char tag, float firstWait) -> Routine {
    if (firstWait > 0) co_await WaitForSeconds(firstWait);
    for (;;) {
      co_await NextFrame();
      trace += tag;
    }
  };
  a->StartCoroutine(ticker('a', 0.01f));  // started first, but joins the frame waits later
  b->StartCoroutine(ticker('b', 0));
  StepFrames(4);
  // The first wait makes a miss an early frame, so only the last four letters are compared. If
  // routines resumed in the order they began waiting, this would read "baba".
  EXPECT_EQ(trace.substr(trace.size() - 4), "abab");
  Destroy(a->gameObject());
  // Lets the destruction finish; a may still tick in this frame, which is why the trace is cleared
  // afterwards.
  StepFrames(1);
  trace.clear();
  StepFrames(2);
  EXPECT_EQ(trace, "bb");
  EXPECT_EQ(Engine::Get().routineCount(), 1u);
}

// What a window loop that sleeps between frames asks: is there work for the next frame, and if
// not, when is the first timed routine due.
TEST_F(RoutineTest, TheEngineTellsWhenItNeedsTheNextFrame) {
  Engine& e = Engine::Get();
  StepFrames(1);
  EXPECT_FALSE(e.NeedsFrames());
  EXPECT_EQ(e.SecondsUntilTimedWork(), std::numeric_limits<double>::infinity());
  auto* r = MakeRunner();
  bool go = false, done = false;
  auto timed = [&]() -> Routine {
    co_await WaitForSeconds(2.0f);
    co_await WaitUntil([&] { return go; });
    done = true;
  };
  r->StartCoroutine(timed());
  StepFrames(1);
  EXPECT_FALSE(e.NeedsFrames()) << "a routine waiting seconds needs no frame before it is due";
  // One frame of 1/60 s has already passed out of the two seconds.
  EXPECT_NEAR(e.SecondsUntilTimedWork(), 2.0 - 1.0 / 60, 1e-3);
  Time::SetTimeScale(0.5f);
  // About 1.983 game seconds remain, which take 3.967 real seconds at half speed; the answer is in
  // real time because that is what a sleeping loop waits for.
  EXPECT_NEAR(e.SecondsUntilTimedWork(), 2 * (2.0 - 1.0 / 60), 1e-3) << "game seconds run at half speed";
  Time::SetTimeScale(0);
  EXPECT_EQ(e.SecondsUntilTimedWork(), std::numeric_limits<double>::infinity()) << "paused: never due";
  Time::SetTimeScale(1);
  // Takes the routine past its two seconds and on to the condition, which has no due time and so
  // needs frames until it holds.
  StepSeconds(2.0);
  EXPECT_TRUE(e.NeedsFrames()) << "a condition is looked at every frame";
  go = true;
  StepFrames(2);
  EXPECT_TRUE(done);
  // With the routine finished, nothing is left that would keep the loop awake.
  EXPECT_FALSE(e.NeedsFrames());
}

}  // namespace
