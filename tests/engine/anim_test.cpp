/*
 * Exercises animation playback end to end: curves are evaluated, clips apply them to transforms
 * and components, and players send clip events back as messages to behaviours on the same object.
 * Most tests build a clip or controller in code, start a player, step the engine a known number of
 * frames, then compare poses, state names and recorded messages with values worked out by hand.
 * Listener is the shared probe for messages. Clip time moves only while the engine steps, and 60
 * default frames make one second, so the order of play, step and check matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Animation.h"
#include "platform/engine/Animator.h"
#include "support/EngineTest.h"

namespace quince::test {
namespace {
using namespace engine;

// Records the messages it receives, with the frame and game time they arrived at.
struct Listener : Behaviour {
  struct Call {
    std::string name;
    int arg;
    long frame;
    double time;
  };
  // Kept in arrival order, so calls[0] is the first message and calls.back() the latest, whatever
  // its name.
  std::vector<Call> calls;
  // Each handler copies its name, because the vector parameter is gone by the time a message
  // arrives, and holds this, so it is valid only as long as the component lives.
  explicit Listener(std::vector<std::string> names) {
    for (auto& n : names)
      RegisterMessage(n, [this, n](int arg) { calls.push_back({n, arg, Time::frameCount(), Time::time()}); });
  }
  // Adds the comparison result, 0 or 1, for each call.
  int Count(const std::string& n) const {
    int c = 0;
    for (const auto& call : calls) c += call.name == n;
    return c;
  }
};

// A render-like component that takes colour values from clips.
struct Tint : Component, AnimatedProperties {
  float alpha = 1;
  // Returning false tells the caller that the property isn't one of this component's; alpha then
  // keeps its value.
  bool SetAnimatedFloat(std::string_view property, float v) override {
    if (property != "color.a") return false;
    alpha = v;
    return true;
  }
};

// Builds a clip whose x scale equals the fraction played, so a test can read the clip time from
// the pose: 0.5 means halfway. The event sits exactly at the end of the curve, the edge where a
// player could miss it or send it twice. The empty path addresses the player's own object.
std::shared_ptr<AnimationClip> ClipWithEvent(std::string name, float length, std::string fn, int arg = 0) {
  auto clip = std::make_shared<AnimationClip>(std::move(name));
  clip->SetCurve("", "localScale.x", AnimationCurve::Linear(0, 0, length, 1));
  clip->AddEvent(length, std::move(fn), arg);
  return clip;
}

// Times outside the keys give the nearest end value, so the linear curve yields 10 at t=0 and 20
// at t=9. The ease curve has flat ends and follows 3t² − 2t³: at 0.25 that is 0.1875 − 0.03125 =
// 0.15625. For the tangent curve at 0.25, both key values are 0 and only the slopes count:
// 0.140625·2 − 0.046875·2 = 0.1875.
TEST(AnimationCurve, EvaluatesLinearHermiteAndClampedEnds) {
  const AnimationCurve linear = AnimationCurve::Linear(1, 10, 3, 20);
  const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
  AnimationCurve three{{0, 0}, {1, 4}, {2, 0}};
  AnimationCurve tangents{Keyframe(0, 0, 0, 2), Keyframe(1, 0, 2, 0)};  // out 2, in 2: bump then back
  struct Case {
    const AnimationCurve* curve;
    float t, expected;
  } cases[] = {
      {&linear, 0, 10},      {&linear, 1, 10},   {&linear, 2, 15},  {&linear, 3, 20},    {&linear, 9, 20},
      {&ease, 0.5f, 0.5f},   {&ease, 0.25f, 0.15625f},                {&three, 0.5f, 2},   {&three, 1.5f, 2},
      {&tangents, 0.5f, 0.0f},  // h10·m0 + h11·m1 = 0.125·2 − 0.125·2
      {&tangents, 0.25f, 0.1875f},
  };
  for (const auto& c : cases) EXPECT_NEAR(c.curve->Evaluate(c.t), c.expected, 1e-5f) << "t=" << c.t;

  // A curve without keys evaluates to 0 and doesn't read a missing key.
  EXPECT_EQ(AnimationCurve().Evaluate(1), 0);
  EXPECT_EQ(AnimationCurve::Constant(0, 1, 7).Evaluate(0.3f), 7);
  // Keys stay ordered; a key at an existing time replaces it.
  three.AddKey(0.5f, 1);
  // Replaces the key {1, 4}; the times are now 0, 0.5, 1 and 2, hence four keys and not five.
  three.AddKey(1, 8);
  ASSERT_EQ(three.keys().size(), 4u);
  EXPECT_EQ(three.keys()[1].time, 0.5f);
  EXPECT_EQ(three.Evaluate(1), 8);
}

class Messages : public EngineTest {};

// Three listeners share one object, with the disabled one in the middle, so the test shows both
// that it is skipped and that delivery goes on past it. A return of true means some handler took
// the message; an unknown name or an inactive object gives false.
TEST_F(Messages, ReachEnabledBehavioursInComponentOrderWithTheirArgument) {
  auto* go = GameObject::Create("popup");
  auto* a = go->AddComponent<Listener>(std::vector<std::string>{"OnFinished"});
  auto* off = go->AddComponent<Listener>(std::vector<std::string>{"OnFinished"});
  auto* b = go->AddComponent<Listener>(std::vector<std::string>{"OnFinished", "Other"});
  off->SetEnabled(false);
  std::vector<Behaviour*> order;
  // Adds a second handler under a name the Listener already registered. Both run: the message
  // shows up in calls as well as in order.
  a->RegisterMessage("OnFinished", [&] { order.push_back(a); });
  b->RegisterMessage("OnFinished", [&] { order.push_back(b); });

  EXPECT_TRUE(go->SendMessage("OnFinished", 4));
  EXPECT_EQ(order, (std::vector<Behaviour*>{a, b}));
  ASSERT_EQ(a->calls.size(), 1u);
  EXPECT_EQ(a->calls[0].arg, 4);
  EXPECT_TRUE(off->calls.empty());
  EXPECT_FALSE(go->SendMessage("Nobody"));

  go->SetActive(false);
  EXPECT_FALSE(go->SendMessage("OnFinished"));
  EXPECT_EQ(a->calls.size(), 1u);
}

// The second Listener dies with the object while the message is still being delivered, so the
// sender must not touch it after the first handler returns. The result is still true, since one
// handler did run.
TEST_F(Messages, AHandlerThatDestroysItsObjectStopsTheRest) {
  auto* go = GameObject::Create("effect");
  auto* first = go->AddComponent<Listener>(std::vector<std::string>{});
  go->AddComponent<Listener>(std::vector<std::string>{"Done"});
  first->RegisterMessage("Done", [go] { DestroyImmediate(go); });
  // Taken before the message is sent, because go dangles afterwards and only the Ref can tell that
  // the object is gone.
  Ref<GameObject> ref(go);
  EXPECT_TRUE(go->SendMessage("Done"));
  EXPECT_FALSE(ref);
}

class LegacyAnimation : public EngineTest {};

// The board's slide-in: keys on x and y built at run time, an event at 1 s.
TEST_F(LegacyAnimation, SlideInFollowsItsKeysAndCallsItsEventOneSecondAfterPlay) {
  auto* field = GameObject::Create("GameField");
  auto* events = field->AddComponent<Listener>(std::vector<std::string>{"EndAnimGamField"});
  auto* anim = field->AddComponent<Animation>();
  const float px = -3, py = 2;
  // The clip has no name of its own; Play finds it by the name passed to AddClip.
  auto clip = std::make_shared<AnimationClip>();
  // Starts at 12, overshoots to -3.2 at 0.7 s and settles on -3 at 0.8 s. Beyond that the curve
  // holds its last value until the clip ends.
  clip->SetCurve("", "localPosition.x", AnimationCurve{{0, px + 15}, {0.7f, px - 0.2f}, {0.8f, px}});
  // y stays constant; its second key makes the curves reach 1 s, where the event sits, although x
  // is done at 0.8 s.
  clip->SetCurve("", "localPosition.y", AnimationCurve{{0, py}, {1, py}});
  clip->AddEvent(1, "EndAnimGamField");
  anim->AddClip(clip, "appear");

  StepFrames(1);
  ASSERT_TRUE(anim->Play("appear"));  // clip time runs from the game time of this call
  const double playedAt = Time::time();
  StepFrames(21);  // 0.35 s: halfway through the first key span
  // The first span covers 15.2 units, from 12 to -3.2, so half of it leaves x at 4.4.
  EXPECT_NEAR(field->transform().localPosition().x, px + 15 - 0.5f * 15.2f, 1e-3f);
  EXPECT_FLOAT_EQ(field->transform().localPosition().y, py);
  StepFrames(21);  // 0.7 s: on the second key
  EXPECT_NEAR(field->transform().localPosition().x, px - 0.2f, 1e-3f);
  EXPECT_TRUE(anim->IsPlaying("appear"));
  EXPECT_EQ(events->Count("EndAnimGamField"), 0);

  // Runs well past the end, so a repeated event would show up in the count. The recorded time is
  // measured from the Play call and not from the start of the test, which had already stepped a
  // frame.
  StepSeconds(2);
  ASSERT_EQ(events->Count("EndAnimGamField"), 1);
  EXPECT_NEAR(events->calls[0].time - playedAt, 1.0, 1e-4);
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_FLOAT_EQ(field->transform().localPosition().x, px);  // the last pose holds
}

// Played from game code during a frame: that frame already shows the first pose.
TEST_F(LegacyAnimation, PlayDuringUpdateShowsTheFirstPoseThatFrame) {
  // Calls Play from inside Update, on the third frame only. The pose has to be applied after
  // Update in the same frame, or the object would be seen for one frame at its old scale.
  struct Starter : Behaviour {
    Animation* anim = nullptr;
    void Update() override {
      if (Time::frameCount() == 3) anim->Play("in");
    }
  };
  auto* go = GameObject::Create("GameField");
  auto* anim = go->AddComponent<Animation>();
  anim->AddClip(ClipWithEvent("in", 1, "Arrived"), "in");
  go->AddComponent<Starter>()->anim = anim;
  // A scale the clip never produces, so reading 0 after the third frame proves that the first pose
  // was applied.
  go->transform().SetLocalScale({5, 5, 5});
  StepFrames(3);
  EXPECT_EQ(go->transform().localScale().x, 0);
  StepFrames(1);
  // One frame later the clip time is 1/60 s, and the one-second curve gives the same number as
  // scale.
  EXPECT_NEAR(go->transform().localScale().x, 1.0f / 60, 1e-5f);
}

// Loop passes take 0.5 s, or 30 frames. An event at the exact end belongs to the pass that ends,
// and one at 0 to the pass that begins, so both fire on the frame that crosses the boundary.
TEST_F(LegacyAnimation, EventsFireOncePerPassIncludingAtTheExactEnd) {
  auto* go = GameObject::Create("fx");
  auto* events = go->AddComponent<Listener>(std::vector<std::string>{"Start", "Mid", "End"});
  auto* anim = go->AddComponent<Animation>();
  auto clip = std::make_shared<AnimationClip>("pulse", WrapMode::Loop);
  clip->SetLength(0.5f);
  clip->AddEvent(0, "Start");
  clip->AddEvent(0.25f, "Mid");
  clip->AddEvent(0.5f, "End");
  anim->AddClip(clip, "pulse");
  anim->Play("pulse");
  StepFrames(59);  // just short of two whole passes
  // After 59 frames the time is about 0.983 s: Mid has passed at 0.25 and 0.75, Start at 0 and
  // 0.5, End only at 0.5.
  EXPECT_EQ(events->Count("Mid"), 2);
  EXPECT_EQ(events->Count("End"), 1);
  EXPECT_EQ(events->Count("Start"), 2);
  StepFrames(1);  // crossing 1.0: the second pass ends, the third starts
  EXPECT_EQ(events->Count("End"), 2);
  EXPECT_EQ(events->Count("Start"), 3);

  // A clip that plays once fires its end event once, even when a long frame overshoots it.
  clip->wrapMode = WrapMode::Once;
  anim->AddClip(clip, "pulse");  // picks up the new wrap mode
  anim->Play("pulse");
  // Frames of 0.3 s put the clip at 0.3 and then 0.6, so no frame lands on the end at 0.5. The
  // remaining steps would expose a second End.
  backend.SetFrameSeconds(0.3f);
  StepFrames(4);
  EXPECT_EQ(events->Count("End"), 3);
  EXPECT_FALSE(anim->isPlaying());
}

// Curve paths are relative to the player's object: "Label" reaches the child, and an empty path
// the root. One clip drives a component property, the active flag and the rotation together. The
// player sits on the root, so hiding the label doesn't stop it.
TEST_F(LegacyAnimation, DrivesChildrenActiveFlagsAndOtherComponents) {
  auto* root = GameObject::Create("five");
  auto* label = GameObject::Create("Label", &root->transform());
  auto* tint = label->AddComponent<Tint>();
  auto* anim = root->AddComponent<Animation>();
  AnimationClip clip("5secfly");
  clip.SetCurve("Label", "color.a", AnimationCurve::Linear(0, 1, 1, 0));
  // Stays at 1 until 0.9 s and reaches 0 at the end, so the flag is still on at the half-way check
  // and off once the clip is over.
  clip.SetCurve("Label", "active", AnimationCurve{{0, 1}, {0.9f, 1}, {1, 0}});
  clip.SetCurve("Missing/Child", "localScale.x", AnimationCurve::Linear(0, 1, 1, 2));  // art without it: ignored
  clip.SetCurve("", "localRotation", AnimationCurve::Linear(0, 0, 1, 90));
  anim->AddClip(std::move(clip), "5secfly");
  anim->Play("5secfly");
  StepFrames(1);
  StepSeconds(0.5);
  // The extra frame stepped first brings the clip to about 31/60 s, which makes alpha about 0.483
  // and the rotation about 46.5 degrees. The tolerances allow for that one frame.
  EXPECT_NEAR(tint->alpha, 0.5f, 0.02f);
  EXPECT_NEAR(root->transform().localRotation(), 45, 2);
  EXPECT_TRUE(label->activeSelf());
  StepSeconds(1);
  EXPECT_FLOAT_EQ(tint->alpha, 0);
  EXPECT_FALSE(label->activeSelf());
}

// Nobody calls Play for the default clip: activating the object starts it. The object is inactive
// while it is being set up, so the clip is in place before the first activation. Hiding and
// showing must start it from the beginning, or the second OnFinished would not come.
TEST_F(LegacyAnimation, PlaysItsDefaultClipEachTimeItIsShownAndReportsUnknownNames) {
  auto* popup = GameObject::Create("MenuPlay");
  popup->SetActive(false);
  auto* events = popup->AddComponent<Listener>(std::vector<std::string>{"OnFinished"});
  auto* anim = popup->AddComponent<Animation>();
  anim->clip = ClipWithEvent("show", 0.25f, "OnFinished");
  popup->SetActive(true);
  StepSeconds(0.5);
  EXPECT_EQ(events->Count("OnFinished"), 1);
  popup->SetActive(false);
  popup->SetActive(true);
  StepSeconds(0.5);
  EXPECT_EQ(events->Count("OnFinished"), 2);

  EXPECT_FALSE(anim->Play("nope"));
  EXPECT_TRUE(LogContains("Animation 'nope' not found on object 'MenuPlay'."));
}

// No component here registers "Vanish", so the event can't be delivered; the log names the event,
// the clip and the object.
TEST_F(LegacyAnimation, AnEventWithoutAReceiverIsLogged) {
  auto* go = GameObject::Create("brick");
  auto* anim = go->AddComponent<Animation>();
  anim->AddClip(ClipWithEvent("BrickRotate", 0.1f, "Vanish"), "BrickRotate");
  anim->Play("BrickRotate");
  StepSeconds(0.2);
  EXPECT_TRUE(LogContains("AnimationEvent 'Vanish' of clip 'BrickRotate' on object 'brick' has no receiver."));
}

// A piece's player: triggers from any state, a bool-driven idle, an int on the explosion.
class AnimatorTest : public EngineTest {
 protected:
  // The state added first is the one a player starts in, so "idle" has to stay at the top. "idle"
  // and "package_idle" share a clip, and only the state name tells them apart. "tinted" has no
  // clip at all, which is a legal state.
  std::shared_ptr<AnimatorController> PieceController() {
    auto c = std::make_shared<AnimatorController>("piece");
    auto idle = std::make_shared<AnimationClip>("idle");
    idle->SetCurve("", "localScale.y", AnimationCurve::Constant(0, 1, 1));
    c->AddState("idle", idle, 1, true);
    c->AddState("appear", ClipWithEvent("appear", 0.5f, "SetAppeared"));
    c->AddState("package_idle", idle, 1, true);
    c->AddState("destroy", ClipWithEvent("destroy", 0.3f, "Gone", 7));
    c->AddState("tinted", nullptr);
    c->AddAnyStateTransition("appear", {AnimatorCondition::OnTrigger("appear")});
    c->AddAnyStateTransition("destroy", {AnimatorCondition::OnTrigger("destroy")});
    c->AddExitTransition("appear", "idle");
    c->AddTransition("idle", "package_idle", {AnimatorCondition::IfTrue("package_idle")});
    c->AddTransition("package_idle", "idle", {AnimatorCondition::IfFalse("package_idle")});
    c->AddTransition("idle", "tinted", {AnimatorCondition::Equals("color", 3)});
    return c;
  }
  // Fills piece and listener as well as returning the player, so call it before using either. Both
  // are plain pointers and dangle once the object is destroyed.
  Animator* MakePiece(std::vector<std::string> messages = {"SetAppeared", "Gone"}) {
    piece = GameObject::Create("Item");
    listener = piece->AddComponent<Listener>(std::move(messages));
    auto* a = piece->AddComponent<Animator>();
    a->SetController(PieceController());
    return a;
  }
  GameObject* piece = nullptr;
  Listener* listener = nullptr;
};

// A trigger is acted on in the next frame and cleared by the transition that uses it. "appear"
// then runs for 0.5 s, sends its event and leaves by its exit transition. "destroy" has no exit,
// so the player stays in that state but no longer counts as playing.
TEST_F(AnimatorTest, TriggersAreConsumedByTheTransitionAndExitTransitionsFollowTheClipEnd) {
  Animator* a = MakePiece();
  StepFrames(1);
  EXPECT_EQ(a->currentStateName(), "idle");
  a->SetTrigger("appear");
  StepFrames(1);
  EXPECT_EQ(a->currentStateName(), "appear");
  EXPECT_FALSE(a->IsTriggerSet("appear"));
  EXPECT_TRUE(a->IsInTransitionOrPlaying());

  StepSeconds(0.5);
  EXPECT_EQ(listener->Count("SetAppeared"), 1);
  EXPECT_EQ(a->currentStateName(), "idle");  // left at the clip's end
  StepSeconds(1);
  EXPECT_EQ(listener->Count("SetAppeared"), 1);

  a->SetTrigger("destroy");
  StepSeconds(0.5);
  ASSERT_EQ(listener->Count("Gone"), 1);
  EXPECT_EQ(listener->calls.back().arg, 7);
  EXPECT_EQ(a->currentStateName(), "destroy");  // no way out: holds its last pose
  EXPECT_FALSE(a->IsInTransitionOrPlaying());
}

// Only "landed" has a transition on "stop". The trigger therefore stays set through three frames
// of "falling" and fires on the first frame after Play moves the player to "landed". A trigger
// that was reset beforehand has no such effect.
TEST_F(AnimatorTest, ATriggerWaitsUntilSomeTransitionUsesIt) {
  auto c = std::make_shared<AnimatorController>();
  c->AddState("falling", nullptr);
  c->AddState("landed", nullptr);
  c->AddState("bounce", nullptr);
  c->AddTransition("landed", "bounce", {AnimatorCondition::OnTrigger("stop")});
  auto* a = GameObject::Create("Item")->AddComponent<Animator>();
  a->SetController(c);
  a->SetTrigger("stop");  // nothing in "falling" listens
  StepFrames(3);
  EXPECT_EQ(a->currentStateName(), "falling");
  EXPECT_TRUE(a->IsTriggerSet("stop"));
  a->Play("landed");
  StepFrames(1);
  EXPECT_EQ(a->currentStateName(), "bounce");
  EXPECT_FALSE(a->IsTriggerSet("stop"));

  a->SetTrigger("stop");
  a->ResetTrigger("stop");
  a->Play("landed");
  StepFrames(2);
  EXPECT_EQ(a->currentStateName(), "landed");
}

// Parameters don't have to be declared: a value set under a new name is stored and can be read
// back, and one never set reads as false. Here an unused name starts no transition.
TEST_F(AnimatorTest, BoolAndIntConditionsAndUnknownParametersAreHarmless) {
  Animator* a = MakePiece();
  a->SetBool("no_such_param", true);
  a->SetInteger("other", 9);
  a->SetTrigger("tip");  // a piece whose art lacks the hint clip
  StepFrames(2);
  EXPECT_EQ(a->currentStateName(), "idle");
  EXPECT_TRUE(a->GetBool("no_such_param"));
  EXPECT_EQ(a->GetInteger("other"), 9);
  EXPECT_FALSE(a->GetBool("never_set"));

  a->SetBool("package_idle", true);
  StepFrames(1);
  EXPECT_EQ(a->currentStateName(), "package_idle");
  a->SetBool("package_idle", false);
  StepFrames(1);
  EXPECT_EQ(a->currentStateName(), "idle");
  // The condition asks for exactly 3, so 2 must leave the state alone.
  a->SetInteger("color", 2);
  StepFrames(1);
  EXPECT_EQ(a->currentStateName(), "idle");
  a->SetInteger("color", 3);
  StepFrames(1);
  EXPECT_EQ(a->currentStateName(), "tinted");

  // An unknown state is refused and logged, and the current state stays as it was.
  EXPECT_FALSE(a->Play("bannerFailed"));
  EXPECT_TRUE(LogContains("has no state 'bannerFailed'"));
  EXPECT_EQ(a->currentStateName(), "tinted");
}

// Both players share one controller and differ only in update mode, so the paused game clock is
// the only reason for the board to stand still.
TEST_F(AnimatorTest, UnscaledPlayersKeepMovingWhileTheGameIsPaused) {
  auto clip = std::make_shared<AnimationClip>("slide");
  clip->SetCurve("", "localPosition.x", AnimationCurve::Linear(0, 0, 1, 10));
  auto c = std::make_shared<AnimatorController>();
  c->AddState("slide", clip);
  auto* menu = GameObject::Create("MenuPause")->AddComponent<Animator>();
  auto* board = GameObject::Create("Board")->AddComponent<Animator>();
  menu->SetController(c);
  board->SetController(c);
  menu->updateMode = AnimatorUpdateMode::UnscaledTime;
  Time::SetTimeScale(0);
  // This frame starts the state at clip time 0. If it also counted 1/60 s, the menu would end near
  // 5.17, outside the tolerance around 5.
  StepFrames(1);
  StepSeconds(0.5);
  EXPECT_NEAR(menu->transform().localPosition().x, 5, 0.01f);
  EXPECT_EQ(board->transform().localPosition().x, 0);
}

TEST_F(AnimatorTest, SpeedZeroHoldsThePoseAndItsEvents) {
  auto c = std::make_shared<AnimatorController>();
  auto banner = ClipWithEvent("bannerFailed", 1, "OnFinished");
  // Added after the event at 1 s but due before it: events fire by their time, not in the order
  // they were added.
  banner->AddEvent(0.5f, "WaitForGiveUp");
  c->AddState("bannerFailed", banner);
  auto* go = GameObject::Create("PreFailed");
  auto* l = go->AddComponent<Listener>(std::vector<std::string>{"OnFinished", "WaitForGiveUp"});
  auto* a = go->AddComponent<Animator>();
  a->SetController(c);
  // Changes the speed from within the player's own event. It must take effect at once, because the
  // 3 s stepped next would otherwise run past OnFinished.
  l->RegisterMessage("WaitForGiveUp", [a] { a->speed = 0; });
  StepSeconds(3);
  EXPECT_EQ(l->Count("WaitForGiveUp"), 1);
  EXPECT_EQ(l->Count("OnFinished"), 0);
  EXPECT_NEAR(go->transform().localScale().x, 0.5f, 0.02f);
  a->speed = 1;
  // Playback resumes from 0.5 s, not from the start, so 0.6 s more is enough to pass the end at 1
  // s.
  StepSeconds(0.6);
  EXPECT_EQ(l->Count("OnFinished"), 1);
}

// Deactivating forgets the state the player had reached, so it comes back in "idle" and not in the
// held "destroy" pose. A Play made while the object is inactive is a request for the next
// activation and wins over the default state.
TEST_F(AnimatorTest, ShowingAgainRestartsTheDefaultStateUnlessAnotherWasPlayed) {
  Animator* a = MakePiece();
  a->SetTrigger("destroy");
  StepSeconds(0.5);
  EXPECT_EQ(a->currentStateName(), "destroy");
  piece->SetActive(false);
  piece->SetActive(true);
  StepFrames(1);
  EXPECT_EQ(a->currentStateName(), "idle");

  piece->SetActive(false);
  a->Play("appear");
  piece->SetActive(true);
  StepFrames(1);
  EXPECT_EQ(a->currentStateName(), "appear");
}

// Players at rest are left out of the frame's pass: whatever sets one moving again must bring it
// back, also after the system's list closed the gap of a destroyed player in front of it.
TEST_F(AnimatorTest, PlayersAtRestAreWokenByWhatMovesThemAgain) {
  auto c = std::make_shared<AnimatorController>();
  c->AddState("still", nullptr);
  auto grow = std::make_shared<AnimationClip>("grow");
  grow->SetCurve("", "localScale.x", AnimationCurve::Linear(0, 1, 1, 2));
  c->AddState("grow", grow, 1, true);
  c->AddAnyStateTransition("grow", {AnimatorCondition::OnTrigger("go")});
  auto make = [&] {
    auto* a = GameObject::Create("Item")->AddComponent<Animator>();
    a->SetController(c);
    return a;
  };
  Animator* front = make();
  Animator* looping = make();
  Animator* resting = make();
  StepFrames(2);
  // A state without a clip has nothing to advance, so all three players count as at rest.
  EXPECT_FALSE(AnimationPlayer::AnyPlaying());
  looping->SetTrigger("go");
  StepFrames(1);
  EXPECT_TRUE(AnimationPlayer::AnyPlaying());
  // Removing the first player shifts the two behind it, one moving and one at rest. Any position
  // remembered for either must be updated, or a later step or wake-up would reach the wrong
  // player.
  Destroy(front->gameObject());
  StepFrames(2);
  const float before = looping->transform().localScale().x;
  StepSeconds(0.25);
  // The scale grows by 1 per second, so 0.25 s adds about 0.25. The clip is still in its first
  // pass, so no wrap back to 1 can spoil the comparison.
  EXPECT_GT(looping->transform().localScale().x, before + 0.2f) << "a moving player keeps moving after the gap closed";
  EXPECT_EQ(resting->currentStateName(), "still");
  // Setting a trigger has to wake the player, since a player outside the pass would never check
  // its transitions.
  resting->SetTrigger("go");
  StepFrames(1);
  EXPECT_EQ(resting->currentStateName(), "grow");
}

// The handler destroys the player while that player is delivering its own event. The remaining
// steps must get by without it, and the live count must return to zero.
TEST_F(AnimatorTest, AnEventHandlerMayDestroyThePlayer) {
  Animator* a = MakePiece({"SetAppeared"});
  listener->RegisterMessage("SetAppeared", [this] { DestroyImmediate(piece); });
  Ref<Animator> ref(a);
  a->SetTrigger("appear");
  StepSeconds(1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(AnimationPlayer::liveCount(), 0u);
}

}  // namespace
}  // namespace quince::test
