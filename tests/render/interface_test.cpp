// Interface layout and the pointer: rectangles, hit tests, buttons, toggles and input fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Screen.h"
#include "platform/render/Canvas.h"
#include "platform/render/EventSystem.h"
#include "platform/render/Graphic.h"
#include "platform/render/RectTransform.h"
#include "platform/render/Selectable.h"
#include "platform/render/SpriteRenderer.h"
#include "support/EngineTest.h"

namespace {
using namespace engine;
using namespace render;

// Drives canvas layout, pointer handling and text entry from the outside: a test builds elements
// on a canvas, sends presses or typed text, steps frames, and reads back rectangles, click counts,
// tints or field text. The base fixture supplies a canvas whose units equal screen pixels, so one
// pair of numbers serves both for placing an element and for pointing at it. Tests add buttons
// through a shared helper, and the derived fixture builds an input field with its label and hint
// on the same canvas. The last test sets animated properties by name and needs no pointer.
class InterfaceTest : public quince::test::EngineTest {
 protected:
  void SetUp() override {
    Screen::SetResolution(540, 960);
    canvasObj = GameObject::Create("CanvasGlobal");
    canvas = canvasObj->AddComponent<Canvas>();  // 540 × 960 reference: a canvas unit is a pixel
  }
  // The resolution is static state that outlives the test's objects. One test doubles it, so it is
  // put back here for whichever test runs next.
  void TearDown() override { Screen::SetResolution(540, 960); }
  // A button centred at `at` (screen pixels), size 100 × 50.
  Button* MakeButton(const std::string& name, Vec2 at, GameObject* parent = nullptr, int* clicks = nullptr) {
    GameObject* go = GameObject::Create(name, &(parent ? parent : canvasObj)->transform());
    // Anchored to the parent's lower left corner, so `at` is in screen pixels while the parent
    // covers the whole screen. With `at` {100, 100} the button spans 50 to 150 across and 75 to
    // 125 up.
    go->AddComponent<RectTransform>()->Place({0, 0}, at, {100, 50});
    go->AddComponent<Image>();
    auto* b = go->AddComponent<Button>();
    // The listener keeps the bare pointer, so the counter must live as long as the button can be
    // clicked.
    if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }
  GameObject* canvasObj = nullptr;
  Canvas* canvas = nullptr;
};

TEST_F(InterfaceTest, RectanglesFollowAnchorsPivotAndParentSize) {
  GameObject* panel = GameObject::Create("Panel", &canvasObj->transform());
  auto* prt = panel->AddComponent<RectTransform>();
  prt->anchorMin = {0, 0};
  prt->anchorMax = {1, 0.5f};
  // On a stretched axis sizeDelta is added to the anchored span: 540 - 40 = 500 wide and 960 × 0.5
  // - 20 = 460 high. Centred in that span, the panel covers {20, 10, 500, 460}, and the expected
  // child rectangles below are worked out from it.
  prt->sizeDelta = {-40, -20};  // 20 margin left and right, 10 top and bottom
  prt->SetAnchoredPosition({0, 0});
  struct Case {
    Vec2 anchorMin, anchorMax, pivot, pos, size;
    Rect screen;
  } cases[] = {
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 40}, {220, 220, 100, 40}},
      {{0, 1}, {0, 1}, {0, 1}, {5, -5}, {50, 50}, {25, 415, 50, 50}},
      {{1, 0}, {1, 0}, {1, 0}, {0, 0}, {10, 10}, {510, 10, 10, 10}},
      {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, 0}, {30, 10, 480, 460}},
  };
  GameObject* child = GameObject::Create("Child", &panel->transform());
  auto* rt = child->AddComponent<RectTransform>();
  for (const Case& c : cases) {
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->sizeDelta = c.size;
    rt->SetAnchoredPosition(c.pos);
    const Rect r = rt->screenRect();
    EXPECT_NEAR(r.x, c.screen.x, 0.01f);
    EXPECT_NEAR(r.y, c.screen.y, 0.01f);
    EXPECT_NEAR(r.width, c.screen.width, 0.01f);
    EXPECT_NEAR(r.height, c.screen.height, 0.01f);
  }
  // A bigger screen scales the canvas; the same element covers the same share of it.
  Screen::SetResolution(1080, 1920);
  Canvas::UpdateAllLayouts();
  const Rect r = rt->screenRect();
  // The child still has the last case's stretched layout, and the canvas scale is now 2: x goes
  // from 30 to 60 and the width from 480 to 960.
  EXPECT_NEAR(r.x, 60, 0.01f);
  EXPECT_NEAR(r.width, 960, 0.01f);
}

TEST_F(InterfaceTest, MovingTheTransformMovesTheAnchoredPosition) {
  GameObject* go = GameObject::Create("Panel", &canvasObj->transform());
  auto* rt = go->AddComponent<RectTransform>();
  rt->Place({0.5f, 0.5f}, {0, 0}, {10, 10});
  go->transform().SetPosition({300, 500, 0});  // screen pixels on an overlay canvas
  // The anchor is the middle of the screen, (270, 480), so a pivot at (300, 500) is an offset of
  // (30, 20).
  EXPECT_NEAR(rt->anchoredPosition().x, 30, 1e-3f);
  EXPECT_NEAR(rt->anchoredPosition().y, 20, 1e-3f);
  rt->SetAnchoredPosition({0, -50});
  EXPECT_NEAR(go->transform().position().y, 430, 1e-3f);
  // A scale on the Transform scales around the pivot.
  go->transform().SetLocalScale({2, 2, 1});
  EXPECT_NEAR(rt->screenRect().width, 20, 1e-3f);
  // The pivot stays at x = 270 and the width doubles to 20, so the left edge is at 270 - 10 = 260.
  EXPECT_NEAR(rt->screenRect().x, 260, 1e-3f);
}

TEST_F(InterfaceTest, ClickReachesTheButtonUnderThePointerOnly) {
  int clicks = 0, otherClicks = 0;
  MakeButton("Play", {100, 100}, nullptr, &clicks);
  MakeButton("Other", {300, 100}, nullptr, &otherClicks);
  Click({100, 100});
  StepFrames(1);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(otherClicks, 0);
  // Pressed on one button, released elsewhere: no click.
  PointerDown({100, 100});
  PointerUp({300, 100});
  StepFrames(1);
  // Released over nothing.
  PointerDown({100, 100});
  PointerUp({100, 400});
  StepFrames(1);
  // Still 1, the click from the start: both the press and the release have to land on the same
  // button.
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(otherClicks, 0);
}

TEST_F(InterfaceTest, LabelsOnAButtonPassThePressToIt) {
  int clicks = 0;
  Button* b = MakeButton("Play", {100, 100}, nullptr, &clicks);
  GameObject* label = GameObject::Create("Text", &b->transform());
  label->AddComponent<RectTransform>()->FillParent();
  label->AddComponent<Text>()->text = "Play";
  // The hit test returns the label, which has no button of its own; the click below counts only
  // because it is passed up to the parent.
  EXPECT_EQ(EventSystem::Raycast({100, 100})->gameObject(), label);
  Click({100, 100});
  StepFrames(1);
  EXPECT_EQ(clicks, 1);
}

TEST_F(InterfaceTest, TheTopmostElementTakesThePointer) {
  int under = 0, over = 0, front = 0;
  MakeButton("Under", {100, 100}, nullptr, &under);
  MakeButton("Over", {100, 100}, nullptr, &over);  // later sibling: drawn over
  Click({100, 100});
  StepFrames(1);
  EXPECT_EQ(under, 0);
  EXPECT_EQ(over, 1);
  // A canvas with a higher order covers this one; an element without a button there blocks too.
  GameObject* popup = GameObject::Create("Popup");
  popup->AddComponent<Canvas>()->sortingOrder = 10;
  GameObject* blocker = GameObject::Create("Blocker", &popup->transform());
  blocker->AddComponent<RectTransform>()->FillParent();
  auto* shade = blocker->AddComponent<Image>();
  // Made after the blocker, so it lies above it and can still be clicked although the blocker
  // fills the popup.
  MakeButton("Front", {300, 300}, popup, &front);
  Click({100, 100});
  Click({300, 300});
  StepFrames(1);
  // Unchanged, because the shade took the click at {100, 100}. Its canvas is in front, and a hit
  // without a button does not fall through to the canvas behind.
  EXPECT_EQ(over, 1);
  EXPECT_EQ(front, 1);
  // An element that does not take the pointer lets it through.
  shade->raycastTarget = false;
  Click({100, 100});
  StepFrames(1);
  EXPECT_EQ(over, 2);
}

TEST_F(InterfaceTest, DisabledButtonsRaycasterAndHiddenObjectsIgnoreThePointer) {
  int clicks = 0;
  Button* b = MakeButton("Play", {100, 100}, nullptr, &clicks);
  EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
  Input::SetMousePosition({100, 100});
  EXPECT_TRUE(EventSystem::IsPointerOverGameObject());

  b->interactable = false;
  Click({100, 100});
  StepFrames(1);
  EXPECT_EQ(clicks, 0);
  // Each obstacle is lifted before the next is set up, so that the following zero count has a
  // single cause.
  b->interactable = true;

  // The fixture adds only a Canvas, so the raycaster must have come with it.
  auto* raycaster = canvasObj->GetComponent<GraphicRaycaster>();
  ASSERT_NE(raycaster, nullptr);
  raycaster->SetEnabled(false);
  EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
  Click({100, 100});
  StepFrames(1);
  EXPECT_EQ(clicks, 0);
  raycaster->SetEnabled(true);

  b->gameObject()->SetActive(false);
  EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
  b->gameObject()->SetActive(true);
  Click({100, 100});
  StepFrames(1);
  // Exactly 1 also shows that the clicks ignored earlier were dropped and not saved up for later.
  EXPECT_EQ(clicks, 1);
}

TEST_F(InterfaceTest, ButtonsShowPressedAndDisabledTints) {
  Button* b = MakeButton("Play", {100, 100});
  auto* img = b->GetComponent<Image>();
  PointerDown({100, 100});
  EXPECT_EQ(img->tint, b->pressedColor);
  PointerUp({100, 100});
  EXPECT_EQ(img->tint, b->normalColor);
  b->interactable = false;
  // The disabled tint is checked after a frame, whereas the pressed and normal tints above are
  // checked straight after the pointer event.
  StepFrames(1);
  EXPECT_EQ(img->tint, b->disabledColor);
}

TEST_F(InterfaceTest, ToggleFlipsAndShowsItsMark) {
  GameObject* go = GameObject::Create("Sound", &canvasObj->transform());
  go->AddComponent<RectTransform>()->Place({0, 0}, {100, 100}, {40, 40});
  go->AddComponent<Image>();
  GameObject* mark = GameObject::Create("Check", &go->transform());
  mark->AddComponent<RectTransform>()->FillParent();
  auto* check = mark->AddComponent<Image>();
  auto* toggle = go->AddComponent<Toggle>();
  toggle->graphic = check;
  std::vector<bool> seen;
  toggle->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
  Click({100, 100});
  StepFrames(1);
  // The toggle starts switched on, so the first click turns it off and hides the mark.
  EXPECT_FALSE(toggle->isOn());
  EXPECT_FALSE(check->enabled());
  Click({100, 100});
  StepFrames(1);
  EXPECT_TRUE(check->enabled());
  toggle->SetIsOnWithoutNotify(false);
  // The value is already false from the silent change before it, so this call reports nothing;
  // otherwise `seen` would end with a second false.
  toggle->SetIsOn(false);
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

class InputFieldTest : public InterfaceTest {
 protected:
  void SetUp() override {
    InterfaceTest::SetUp();
    GameObject* go = GameObject::Create("Email", &canvasObj->transform());
    go->AddComponent<RectTransform>()->Place({0, 0}, {200, 200}, {200, 40});
    go->AddComponent<Image>();
    GameObject* textObj = GameObject::Create("Text", &go->transform());
    textObj->AddComponent<RectTransform>()->FillParent();
    label = textObj->AddComponent<Text>();
    GameObject* hint = GameObject::Create("Placeholder", &go->transform());
    // Both text children cover the whole field, so a click on the field lands on one of them and
    // has to be passed up to take the focus.
    hint->AddComponent<RectTransform>()->FillParent();
    placeholder = hint->AddComponent<Text>();
    placeholder->text = "E-mail";
    field = go->AddComponent<InputField>();
    field->textComponent = label;
    field->placeholder = placeholder;
    field->onEndEdit.AddListener([this](const std::string& s) { ended.push_back(s); });
  }
  // Typed text is queued as input, and the frame is what lets the focused field take it.
  void Type(const std::string& s) {
    Input::AddTypedText(s);
    StepFrames(1);
  }
  InputField* field = nullptr;
  Text* label = nullptr;
  Text* placeholder = nullptr;
  std::vector<std::string> ended;
};

TEST_F(InputFieldTest, TypingGoesToTheFocusedFieldOnly) {
  Type("lost");
  // With no field focused the text is dropped; the exact comparisons after the click show that it
  // does not turn up later.
  EXPECT_EQ(field->text(), "");
  Click({200, 200});
  EXPECT_TRUE(field->isFocused());
  EXPECT_TRUE(EventSystem::wantsTextInput());
  Type("ann@ex");
  // The two backspaces are handled in order with the text: "ann@ex" shrinks to "ann@", then "é.fr"
  // is added.
  Type("\b\bé.fr");
  EXPECT_EQ(field->text(), "ann@é.fr");
  EXPECT_FALSE(placeholder->enabled());
  TapKey(KeyCode::Backspace);
  EXPECT_EQ(field->text(), "ann@é.f");
  TapKey(KeyCode::Return);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended, (std::vector<std::string>{"ann@é.f"}));
  // Clicking elsewhere also ends the edit.
  Click({200, 200});
  Type("x");
  // The field spans 100 to 300 across and 180 to 220 up, so this point is well outside it.
  Click({400, 600});
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended.back(), "ann@é.fx");
}

TEST_F(InputFieldTest, LimitsContentAndPasswordsAreHidden) {
  field->characterLimit = 4;
  std::vector<int> cuts;  // the form says so when text is cut
  field->onCharacterLimit.AddListener([&cuts](int limit) { cuts.push_back(limit); });
  field->contentType = InputField::ContentType::Password;
  field->ActivateInputField();
  Type("séc");
  // "séc" is three characters but four bytes in UTF-8. The limit counts characters, so there is
  // still room for one more.
  EXPECT_TRUE(cuts.empty());
  Type("ret\t\x01");
  EXPECT_EQ(field->text(), "sécr");
  // Only "r" fits; "et" is cut and the control characters are left out. The listener hears once
  // for the whole batch, with the limit as its argument.
  EXPECT_EQ(cuts, std::vector<int>{4});
  field->DeactivateInputField();
  StepFrames(1);
  EXPECT_EQ(label->text, "****");

  // The literal is split because c, d, e and f are hex digits and would otherwise be read as part
  // of the \x escape. Without the line break and \x7f the text is "abcdef", which is cut to 4 and
  // reported a second time.
  field->SetText("a\nb\x7f" "cdef");
  EXPECT_EQ(field->text(), "abcd");
  EXPECT_EQ(cuts.size(), 2u);

  field->contentType = InputField::ContentType::IntegerNumber;
  // Zero means no limit, not an empty field.
  field->characterLimit = 0;
  field->SetText("");
  field->ActivateInputField();
  // A minus sign counts only at the start, so the letter and the second minus are dropped.
  Type("-1a2-3");
  EXPECT_EQ(field->text(), "-123");
  // A hidden field loses the focus and ends its edit.
  field->gameObject()->SetActive(false);
  StepFrames(1);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended.back(), "-123");
}

TEST_F(InterfaceTest, AnimatedPropertiesReachColoursFillAndEnabled) {
  GameObject* go = GameObject::Create("Bar", &canvasObj->transform());
  auto* img = go->AddComponent<Image>();
  auto* sr = GameObject::Create("Piece")->AddComponent<SpriteRenderer>();
  AnimatedProperties* props[] = {img, sr};
  for (AnimatedProperties* p : props) {
    EXPECT_TRUE(p->SetAnimatedFloat("color.a", 0.25f));
    EXPECT_TRUE(p->SetAnimatedFloat("color.g", 0.5f));
    EXPECT_TRUE(p->SetAnimatedFloat("enabled", 0));
    // An unknown property name is refused through the return value; the colours checked below keep
    // what the known names set.
    EXPECT_FALSE(p->SetAnimatedFloat("colour.a", 1));
  }
  EXPECT_EQ(img->color, (Color{1, 0.5f, 1, 0.25f}));
  EXPECT_EQ(sr->color, (Color{1, 0.5f, 1, 0.25f}));
  EXPECT_FALSE(img->enabled());
  EXPECT_FALSE(sr->enabled());
  EXPECT_TRUE(img->SetAnimatedFloat("fillAmount", 1.7f));
  // Fill values are clamped, so 1.7 is accepted but stored as 1.
  EXPECT_EQ(img->fillAmount, 1.0f);
  EXPECT_FALSE(sr->SetAnimatedFloat("fillAmount", 0.5f));
}

}  // namespace
