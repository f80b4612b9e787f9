// Objects and behaviours: callback order, lifetime, look-ups, transforms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/EngineTest.h"

using namespace engine;
using quince::test::EngineTest;

namespace {

// Recorders on different objects share this one trace, so the order between objects can be checked
// too. It outlives a single test, which is why the fixture's constructor empties it.
std::vector<std::string> g_trace;

// The label is read when a callback runs, not when the component is added. A label set after a
// plain AddComponent is too late for Awake and OnEnable, which then appear as "r.Awake" and
// "r.OnEnable".
struct Recorder : Behaviour {
  std::string label = "r";
  int setting = 0;
  // Starts at -1 so that an Awake that never ran can't be mistaken for one that saw the default
  // setting of 0.
  int settingSeenInAwake = -1;
  void Awake() override {
    settingSeenInAwake = setting;
    g_trace.push_back(label + ".Awake");
  }
  void OnEnable() override { g_trace.push_back(label + ".OnEnable"); }
  void Start() override { g_trace.push_back(label + ".Start"); }
  void FixedUpdate() override { g_trace.push_back(label + ".FixedUpdate"); }
  void Update() override { g_trace.push_back(label + ".Update"); }
  void LateUpdate() override { g_trace.push_back(label + ".LateUpdate"); }
  void OnDisable() override { g_trace.push_back(label + ".OnDisable"); }
  void OnDestroy() override { g_trace.push_back(label + ".OnDestroy"); }
};

class LifecycleTest : public EngineTest {
 protected:
  LifecycleTest() { g_trace.clear(); }
};

TEST_F(LifecycleTest, FirstFrameCallbacksRunBeforeAnyEveryFrameCallback) {
  auto* a = GameObject::Create("a")->AddComponent<Recorder>();
  a->label = "a";
  StepFrames(1);
  auto* b = GameObject::Create("b")->AddComponent<Recorder>();
  b->label = "b";
  // b's Awake and OnEnable have already run inside AddComponent. Clearing here leaves Start as the
  // first thing b can still add, so index 0 compares it with a's callbacks for the frame.
  g_trace.clear();
  StepFrames(1);
  // b was created after a's frame: it starts before anything updates this frame.
  ASSERT_GE(g_trace.size(), 3u);
  EXPECT_EQ(g_trace[0], "b.Start");
  auto firstUpdateOfB = std::find(g_trace.begin(), g_trace.end(), "b.Update");
  auto startOfB = std::find(g_trace.begin(), g_trace.end(), "b.Start");
  EXPECT_LT(startOfB, firstUpdateOfB);
}

TEST_F(LifecycleTest, FrameOrderWithinOneFrame) {
  {
    // The scope holds Awake back until its closing brace, by which time the label is "a". Without
    // it the trace would begin with "r.Awake".
    Engine::ConstructionScope scope;
    GameObject::Create("a")->AddComponent<Recorder>()->label = "a";
  }
  // 0.02 s frames: exactly one physics step each.
  backend.SetFrameSeconds(0.02f);
  StepFrames(1);
  // Comparing the whole vector also proves that no callback ran twice and that nothing was
  // disabled or destroyed during the frame.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update",
                                               "a.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyedObjectExistsUntilTheEndOfItsFrame) {
  auto* go = GameObject::Create("victim");
  auto* rec = go->AddComponent<Recorder>();
  // A raw pointer can't tell whether its object still exists, so the checks after the destruction
  // go through these two handles.
  Ref<GameObject> handle(go);
  Ref<Recorder> recHandle(rec);
  StepFrames(1);
  // Destroy only marks the object: look-ups still return it, and destroyPending() tells it apart
  // from one that will stay. The next StepFrames carries out the removal.
  Destroy(go);
  EXPECT_TRUE(handle) << "still there for the rest of the frame";
  EXPECT_TRUE(handle->destroyPending());
  EXPECT_EQ(GameObject::Find("victim"), go);
  StepFrames(1);
  EXPECT_FALSE(handle);
  EXPECT_FALSE(recHandle);
  EXPECT_EQ(GameObject::Find("victim"), nullptr);
  EXPECT_NE(std::find(g_trace.begin(), g_trace.end(), "r.OnDisable"), g_trace.end());
  // OnDestroy closes the teardown, so the OnDisable found above must have come before it.
  EXPECT_EQ(g_trace.back(), "r.OnDestroy");
}

TEST_F(LifecycleTest, DelayedDestroyCountsGameSecondsAndTakesChildren) {
  auto* parent = GameObject::Create("p");
  auto* child = GameObject::Create("c", &parent->transform());
  Ref<GameObject> childRef(child);
  // The child is never passed to Destroy and has to go with its parent. The checks fall at 0.9 s
  // and 1.1 s, a tenth either side of the delay, so frame rounding can't decide the result.
  Destroy(parent, 1.0f);
  StepSeconds(0.9);
  EXPECT_TRUE(childRef);
  StepSeconds(0.2);
  EXPECT_FALSE(childRef);
}

TEST_F(LifecycleTest, AHandleToAReusedSlotReadsAsGone) {
  auto* first = GameObject::Create("first");
  Ref<GameObject> old(first);
  // DestroyImmediate works without a frame, so second is created straight after first has gone. A
  // handle that compared nothing but the place in storage could take second for first.
  DestroyImmediate(first);
  auto* second = GameObject::Create("second");
  EXPECT_FALSE(old);
  EXPECT_TRUE(Ref<GameObject>(second));
}

TEST_F(LifecycleTest, ConstructionScopeLetsABuilderSetFieldsBeforeAwake) {
  Recorder* rec;
  {
    Engine::ConstructionScope scope;
    rec = GameObject::Create("built")->AddComponent<Recorder>();
    rec->setting = 7;
    // The component exists and can be written to, yet no callback has run; both Awake and OnEnable
    // wait for the scope to close.
    EXPECT_TRUE(g_trace.empty());
  }
  EXPECT_EQ(rec->settingSeenInAwake, 7);
}

TEST_F(LifecycleTest, InactiveObjectsAwakeWhenFirstShownAndSkipUpdates) {
  auto* go = GameObject::Create("later");
  // Hiding comes before AddComponent on purpose. In the other order Awake and OnEnable would
  // already be in the trace when it is checked for emptiness.
  go->SetActive(false);
  auto* rec = go->AddComponent<Recorder>();
  StepFrames(2);
  EXPECT_TRUE(g_trace.empty());
  go->SetActive(true);
  StepFrames(1);
  EXPECT_EQ(g_trace[0], "r.Awake");
  EXPECT_EQ(g_trace[1], "r.OnEnable");
  EXPECT_EQ(g_trace[2], "r.Start");
  rec->SetEnabled(false);
  // Disabling may itself add "r.OnDisable", so the trace is cleared after the call and the next
  // frame must add nothing.
  g_trace.clear();
  StepFrames(1);
  EXPECT_TRUE(g_trace.empty());
}

TEST_F(LifecycleTest, ADisabledBehaviourStartsAndUpdatesOnlyOnceEnabled) {
  Recorder* rec;
  {
    Engine::ConstructionScope scope;
    rec = GameObject::Create("off")->AddComponent<Recorder>();
    // A disabled behaviour differs from one on an inactive object: it still gets Awake when the
    // scope closes, while OnEnable, Start and the updates wait for SetEnabled(true).
    rec->SetEnabled(false);
  }
  StepFrames(2);
  EXPECT_EQ(g_trace, std::vector<std::string>{"r.Awake"});
  g_trace.clear();
  rec->SetEnabled(true);
  StepFrames(1);
  ASSERT_GE(g_trace.size(), 3u);
  EXPECT_EQ(g_trace[0], "r.OnEnable");
  EXPECT_EQ(g_trace[1], "r.Start");
  EXPECT_NE(std::find(g_trace.begin(), g_trace.end(), "r.Update"), g_trace.end());
}

TEST_F(LifecycleTest, LookUpsByNamePathAndTagSeeActiveObjectsInCreationOrder) {
  auto* canvas = GameObject::Create("CanvasGlobal");
  auto* menu = GameObject::Create("MenuPlay", &canvas->transform());
  auto* image = GameObject::Create("Image", &menu->transform());
  auto* boost = GameObject::Create("Boost1", &image->transform());
  EXPECT_EQ(GameObject::Find("CanvasGlobal/MenuPlay/Image/Boost1"), boost);
  // A transform's Find takes a path below itself, so menu's own name is left out, whereas
  // GameObject::Find above starts at the root's name.
  EXPECT_EQ(menu->transform().Find("Image/Boost1")->gameObject(), boost);
  // Only menu is switched off, yet Boost1 two levels below it disappears from the global look-up:
  // an inactive ancestor is enough.
  menu->SetActive(false);
  EXPECT_EQ(GameObject::Find("CanvasGlobal/MenuPlay/Image/Boost1"), nullptr);
  EXPECT_EQ(menu->transform().Find("Image/Boost1")->gameObject(), boost) << "child paths see inactive objects";

  std::vector<GameObject*> items;
  for (int i = 0; i < 4; ++i) {
    auto* it = GameObject::Create("item" + std::to_string(i));
    it->SetTag("Item");
    items.push_back(it);
  }
  items[2]->SetActive(false);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Item"), (std::vector<GameObject*>{items[0], items[1], items[3]}));
}

TEST_F(LifecycleTest, TransformsComposeParentRotationAndScale) {
  auto* root = GameObject::Create("root");
  root->transform().SetLocalPosition({10, 0, 0});
  root->transform().SetLocalRotation(90);
  root->transform().SetLocalScale({2, 2, 1});
  auto* child = GameObject::Create("child", &root->transform());
  // Scale, then rotation, then position: (1, 0) becomes (2, 0), turns by 90 degrees to (0, 2) and
  // moves to (10, 2).
  child->transform().SetLocalPosition({1, 0, 0});
  Vec3 p = child->transform().position();
  EXPECT_NEAR(p.x, 10, 1e-5);
  EXPECT_NEAR(p.y, 2, 1e-5);
  // The same steps undone: the world offset (-10, 0) turns back to (0, 10), and halving it gives a
  // local position of (0, 5).
  child->transform().SetPosition({0, 0, 0});
  EXPECT_NEAR(child->transform().localPosition().y, 5, 1e-5);
  // Re-parenting keeps the world placement.
  auto* other = GameObject::Create("other");
  other->transform().SetLocalPosition({3, 3, 0});
  child->transform().SetParent(&other->transform());
  EXPECT_NEAR(child->transform().position().x, 0, 1e-5);
  EXPECT_NEAR(child->transform().position().y, 0, 1e-5);
  // other has no scale of its own, so the child must take over the factor of 2 that it used to
  // inherit from root.
  EXPECT_NEAR(child->transform().lossyScale().x, 2, 1e-5);
}

TEST_F(LifecycleTest, ChildrenKeepTheirOrderAsSiblingsLeaveAndMove) {
  auto* parent = GameObject::Create("parent");
  std::vector<GameObject*> kids;
  for (int i = 0; i < 6; ++i) kids.push_back(GameObject::Create(std::to_string(i), &parent->transform()));
  auto names = [&] {
    std::string out;
    for (GameObject* c : parent->transform().children()) out += c->name();
    return out;
  };
  // The order goes from 012345 to 02345, then 40235 once 4 moves to the front, 4025 without 3, 425
  // without 0, and 452 once 2 moves to the end.
  DestroyImmediate(kids[1]);
  kids[4]->transform().SetAsFirstSibling();
  DestroyImmediate(kids[3]);
  kids[0]->transform().SetParent(nullptr);
  kids[2]->transform().SetAsLastSibling();
  EXPECT_EQ(names(), "452");
  // Sibling indices must close up after removals: 4, 5 and 2 now report 0, 1 and 2, not the places
  // they were created in.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(parent->transform().GetChild(static_cast<std::size_t>(i))->GetSiblingIndex(), i);
}

}  // namespace
