// Whether a newly built frame differs from the picture on screen: the window draws only then.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/render/Canvas.h"
#include "platform/render/Graphic.h"
#include "platform/render/RectTransform.h"
#include "platform/render/RenderModel.h"
#include "platform/render/ShownPicture.h"
#include "platform/render/SpriteRenderer.h"
#include "support/EngineTest.h"

namespace {
using namespace engine;
using namespace render;

// Builds a small world (a camera, a sprite and a canvas label), records its draw list in a
// ShownPicture and checks how a later list is classed: None, Drift or Visible. One test runs a
// table of single changes, each against a freshly remembered list. The other keeps one remembered
// list through several moves, so differences are measured from the last list remembered, not the
// last one compared. Lists are built directly, without stepping a frame.
SpritePtr Square(const std::string& name) {
  return Sprites::FromPixels(name, 100, 100, std::vector<std::uint8_t>(100 * 100 * 4, 255));
}

class ShownPictureTest : public quince::test::EngineTest {
 public:
  void SetUp() override { Fresh(); }
  // A camera, one piece and one label, in an empty world.
  void Fresh() {
    // Starts the world over, so piece and label from an earlier call must not be used after this;
    // both are set again below.
    Engine::Reset();
    Screen::SetResolution(540, 960);
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 0, -15});
    // The size is half the view's height: 960 px / (2 × 4.8) units = 100 px a unit, on which the
    // pixel counts in the cases rest.
    cam->AddComponent<Camera>()->orthographicSize = 4.8f;  // 100 px a unit
    piece = GameObject::Create("piece")->AddComponent<SpriteRenderer>();
    piece->sprite = Square("a");
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* labelObj = GameObject::Create("Label", &canvas->transform());
    labelObj->AddComponent<RectTransform>()->sizeDelta = {200, 50};
    label = labelObj->AddComponent<Text>();
    label->text = "Moves 20";
  }
  // Refills the same list after the change, so the remembered picture has to be kept apart from
  // the list it was taken from.
  PictureChange AfterChange(const std::function<void()>& change) {
    DrawList list;
    RenderModel::Build(list);
    ShownPicture shown;
    shown.Remember(list);
    change();
    RenderModel::Build(list);
    return shown.Compare(list);
  }
  SpriteRenderer* piece = nullptr;
  Text* label = nullptr;
};

TEST_F(ShownPictureTest, TellsNothingDriftAndVisibleChangesApart) {
  struct Case {
    const char* what;
    std::function<void(ShownPictureTest&)> change;
    PictureChange expected;
  };
  // A move of 0.03 units is 3 px and counts as visible. A red of 0.999 is 254.7 of 255, which
  // rounds to 255, so nothing differs on screen.
  const Case cases[] = {
      {"nothing", [](ShownPictureTest&) {}, PictureChange::None},
      {"a piece breathing (1 px)", [](ShownPictureTest& t) { t.piece->transform().SetLocalScale({1.02f, 0.98f, 1}); },
       PictureChange::Drift},
      {"a piece moving 3 px", [](ShownPictureTest& t) { t.piece->transform().SetPosition({0.03f, 0, 0}); },
       PictureChange::Visible},
      {"another picture", [](ShownPictureTest& t) { t.piece->sprite = Square("b"); }, PictureChange::Visible},
      {"a fade", [](ShownPictureTest& t) { t.piece->color.a = 0.5f; }, PictureChange::Visible},
      {"a colour change below what 8 bits show", [](ShownPictureTest& t) { t.piece->color.r = 0.999f; },
       PictureChange::None},
      {"a label's text", [](ShownPictureTest& t) { t.label->text = "Moves 19"; }, PictureChange::Visible},
      {"a label's style", [](ShownPictureTest& t) { t.label->fontStyle = FontStyle::Bold; }, PictureChange::Visible},
      {"a new object", [](ShownPictureTest&) { GameObject::Create("more")->AddComponent<SpriteRenderer>()->sprite = Square("c"); },
       PictureChange::Visible},
      {"an object hidden", [](ShownPictureTest& t) { t.piece->gameObject()->SetActive(false); }, PictureChange::Visible},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without a new world a change would carry over: a piece already hidden could not show a later
    // one.
    Fresh();
    EXPECT_EQ(AfterChange([&] { c.change(*this); }), c.expected);
  }
}

TEST_F(ShownPictureTest, DriftAddsUpAgainstThePictureShownAndNothingIsRememberedAtFirst) {
  DrawList list;
  RenderModel::Build(list);
  ShownPicture shown;
  EXPECT_EQ(shown.Compare(list), PictureChange::Visible);
  shown.Remember(list);
  // Three steps of one pixel each: each is drift, together they are a visible move.
  for (int step = 1; step <= 3; ++step) {
    // The position is set from the start, not added to, and Remember is not called in the loop.
    // Step 1 is 1 px from the remembered picture (drift), step 2 is 2 px and already visible.
    piece->transform().SetPosition({0.01f * static_cast<float>(step), 0, 0});
    RenderModel::Build(list);
    EXPECT_EQ(shown.Compare(list), step < 2 ? PictureChange::Drift : PictureChange::Visible) << step;
  }
  shown.Forget();
  EXPECT_EQ(shown.Compare(list), PictureChange::Visible);
}

// A frame drawn for a visible change before drift is due leaves a breathing piece where it is on
// the screen; the frame drawn when drift is due shows it as it is.
TEST_F(ShownPictureTest, AFrameDrawnForAVisibleChangeHoldsSmallMotionBackUntilDriftIsDue) {
  DrawList list;
  RenderModel::Build(list);
  ShownPicture shown;
  shown.Remember(list);
  const DrawCommand before = list.commands[0];
  piece->transform().SetLocalScale({1.01f, 0.99f, 1});  // breathing: under two pixels
  label->text = "Moves 19";
  RenderModel::Build(list);
  const DrawCommand breathed = list.commands[0];
  ShownPicture::Decision d = shown.Decide(list, false);
  EXPECT_TRUE(d.draw && d.visible && d.held);
  EXPECT_EQ(list.commands[0].dest, before.dest);
  EXPECT_EQ(list.commands[0].vertices[2].position, before.vertices[2].position);
  shown.Remember(list);

  RenderModel::Build(list);  // only the breathing left: not drawn until due, then drawn as it is
  EXPECT_FALSE(shown.Decide(list, false).draw);
  d = shown.Decide(list, true);
  EXPECT_TRUE(d.draw && !d.visible && !d.held);
  EXPECT_EQ(list.commands[0].dest, breathed.dest);
}

}  // namespace
