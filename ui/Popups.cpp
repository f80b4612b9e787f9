/*
 * Builds the popups of the game in code, as objects on a canvas that stay hidden until something
 * shows them. Each builder gets a frame from Popup, fills its panel with labels, pictures and
 * buttons, and wires the clicks to methods of the popup's class or of a component beside it. Child
 * names are a contract: counters go by their own name, and clips and helpers look children up by
 * name. BuildGlobalPopups makes the popups of the shared canvas and also sets the gem packs, while
 * BuildLevelPopups makes those that belong to a level's canvas.
 */
#include "ui/Popups.h"

#include "platform/engine/Animation.h"
#include "platform/render/RectTransform.h"
#include "session/LevelManager.h"
#include "ui/BoostIcon.h"
#include "ui/CloseUpWhenHidden.h"
#include "ui/Counter_.h"
#include "ui/popups/PopupFrame.h"
#include "ui/PreFailed.h"
#include "ui/PrePlay.h"
#include "ui/RewardIcon.h"
#include "ui/UiNames.h"
#include "ui/popups/LevelPopups.h"
#include "ui/popups/OfferPopups.h"
#include "ui/popups/PopupSupport.h"
#include "ui/popups/SettingsPopups.h"
#include "ui/popups/ShopPopups.h"
#include "ui/shop/BoostShop.h"
#include "ui/shop/LifeShop.h"

namespace ui_popups {
namespace {

using engine::GameObject;
using engine::Vec2;
using namespace ui_kit;

// A line of plain text.
render::Text* Line(GameObject* parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 offset,
                   Vec2 size, int fontSize = 24) {
  // The Body face makes Label wrap the text inside its box. The label is returned so that callers
  // can change its alignment.
  return Label(Element(parent, name, anchor, offset, size), text, fontSize, render::FontFace::Body);
}

// Three star slots with the stars "Star1" … "Star3" over them, hidden until earned.
void StarRow(GameObject* panel, float y, float size) {
  for (int n = 1; n <= 3; ++n) {
    // Slots stand 1.1 sizes apart around the middle: for size 70 the three are at -77, 0 and 77.
    const float x = (static_cast<float>(n) - 2) * size * 1.1f;
    // The middle star is raised and 1.2 times as large: for size 70 it is 84 wide and 12.6 higher
    // than its neighbours.
    const float lift = n == 2 ? size * 0.18f : 0;
    const float s = n == 2 ? size * 1.2f : size;
    Picture(Element(panel, "StarSlot" + std::to_string(n), kTop, {x, y + lift}, {s, s}), "star_off");
    // Made after its slot and in the same place, so that it covers the empty star once it is
    // switched on.
    Picture(Element(panel, "Star" + std::to_string(n), kTop, {x, y + lift}, {s, s}), "star_on")
        ->gameObject()
        ->SetActive(false);
  }
}

// The player's gems on a popup, with the button to the gem shop.
void GemsBalance(GameObject* panel, PopupBase* popup, Vec2 offset) {
  render::Button* add = Balance(panel, "GemsBalance", "gem", "Gems", kTop, offset);
  // Taking the popup as PopupBase lets one handler serve popups of different classes.
  OnClick(add, popup, [](PopupBase& m) { m.BuyGems(); });
}

// A button of a shop that pays with gems: its caption, a gem and the "Price" label.
// With `icon`, a picture ("Icon") leads the caption.
render::Button* GemsPriceButton(GameObject* parent, const std::string& name, const std::string& caption, Vec2 anchor,
                                Vec2 offset, Vec2 size, const std::string& icon = "") {
  render::Button* b = TextButton(parent, name, caption, Colour::Green, anchor, offset, size);
  GameObject* go = b->gameObject();
  // The caption starts at 22, or at 72 to clear an icon that spans 22 to 66.
  const float left = icon.empty() ? 22.0f : 72.0f;
  if (!icon.empty()) Picture(Element(go, "Icon", {0, 0.5f}, {22, 4}, {44, 44}), icon);
  // TextButton centred the caption over the whole face, so it is moved here to leave the right end
  // to the price. For a 300 wide button with an icon the caption gets 300 - 72 - 106 = 122 units.
  engine::Transform* text = go->transform().Find("Text");
  if (auto* rect = text ? text->gameObject()->GetComponent<render::RectTransform>() : nullptr)
    rect->Place({0, 0.5f}, {left, 4}, {size.x - left - 106, size.y - 26});
  // Counted from the right edge, the gem takes 12 to 46 and this label 48 to 104, which is why the
  // caption stops at 106. The label starts empty, and whoever knows the price finds it by its
  // name.
  GameObject* price = Element(go, "Price", {1, 0.5f}, {-48, 4}, {56, size.y - 30});
  Label(price, "", 30);
  Picture(Element(go, "Gem", {1, 0.5f}, {-12, 4}, {34, 34}), "gem");
  return b;
}

// "Level 7" in the title: the title's word, then the level's number one space after it.
void LevelTitle(GameObject* panel) {
  // Without a title there is nothing to extend, and the panel stays as it is. The popup's title
  // should be just the word, since the number is a label of its own.
  engine::Transform* title = panel->transform().Find("Title");
  engine::Transform* word = title ? title->Find("Text") : nullptr;
  if (!word) return;
  // The word's box ends at -40 + 75 = 35 and the number's begins at 90 - 40 = 50. Aligning the two
  // texts towards each other keeps that gap the same for one digit or three.
  word->gameObject()->GetComponent<render::RectTransform>()->Place(kMiddle, {-40, 8}, {150, 52});
  word->gameObject()->GetComponent<render::Text>()->alignment = render::TextAnchor::MiddleRight;
  CounterLabel(title->gameObject(), "Level", kMiddle, {90, 8}, {80, 52}, 40)->alignment = render::TextAnchor::MiddleLeft;
}

// The shop badge of a boost button stands in for its stock badge while shown.
class ReplacesTheCount : public engine::Behaviour {
 public:
  // Runs as the plus badge is switched on or off, so code that shows the plus need not touch the
  // stock badge itself.
  void OnEnable() override { Show(false); }
  void OnDisable() override { Show(true); }

 private:
  // `count` tells whether the stock badge shows. It is found as the child "Image" of the common
  // parent, so the two badges must stay siblings; if either step finds nothing, nothing happens.
  void Show(bool count) {
    if (engine::Transform* indicator = transform().parent())
      if (engine::Transform* badge = indicator->Find("Image")) badge->gameObject()->SetActive(count);
  }
};

// The sound and music buttons ("Image/Sound", "Image/Music"), each with its off marker
// ("SoundOff", "MusicOff") over its picture, `apart` canvas units either side of the middle.
void SoundAndMusic(GameObject* panel, PopupBase* popup, float apart, bool captions, float y = -96) {
  for (const char* what : {"Sound", "Music"}) {
    const bool sound = std::string(what) == "Sound";
    // Sound goes to the left and music to the right of the middle. At 100 wide, `apart` must
    // exceed 50 or the two buttons overlap.
    render::Button* b = IconButton(panel, what, sound ? "sound" : "music", Colour::Blue, kTop, {sound ? -apart : apart, y}, 100);
    if (captions) Line(b->gameObject(), "Caption", what, {0.5f, 0}, {0, -24}, {140, 30}, 22);
    GameObject* off = Element(b->gameObject(), std::string(what) + "Off", kMiddle, {0, 2}, {70, 70});
    Picture(off, "off_slash");
    off->SetActive(false);
    // The click may come after the marker is gone, so the handler holds a reference it can test
    // rather than a bare pointer.
    engine::Ref<GameObject> marker(off);
    // The banks and the record store are read from the popup at the time of the click, so they
    // need not be set while the popup is built.
    OnClick(b, popup, [marker, sound](PopupBase& m) {
      if (!marker) return;
      if (sound) popup_support::ToggleSound(m.soundBank.get(), marker.get(), m.recordStore.get());
      else popup_support::ToggleMusic(m.musicBank.get(), marker.get(), m.recordStore.get());
    });
  }
}

}  // namespace

// Gives the name without its folder, ready for Sprite or Picture. None, and a type without a case,
// falls through to "plus", so the caller still gets a picture name.
std::string BoostPicture(BoostType type) {
  switch (type) {
    case BoostType::ExtraMoves: return "boost_extra_moves";
    case BoostType::Packages: return "boost_packages";
    case BoostType::Stripes: return "boost_stripes";
    case BoostType::ExtraTime: return "boost_extra_time";
    case BoostType::Bomb: return "boost_bomb";
    case BoostType::Colorful_bomb: return "boost_colour_bomb";
    case BoostType::Hand: return "boost_hand";
    case BoostType::Random_color: return "boost_random_color";
    case BoostType::None: break;
  }
  return "plus";
}

// Makes the picture with its caption, and over it the corner indicator and the lock. The indicator
// holds two alternatives: "Image" with the stock count and the tick, and "Plus" in its place.
// BoostIcon on the same object is told the type and the count label, and takes the clicks.
GameObject* BoostButton(GameObject* parent, const std::string& name, BoostType type, const std::string& caption,
                        Vec2 anchor, Vec2 offset, float size) {
  GameObject* go = Element(parent, name, anchor, offset, {size, size});
  // Built by hand instead of with Picture, which would switch off presses on the face.
  auto* face = go->AddComponent<render::Image>();
  face->sprite = Sprite(BoostPicture(type));
  face->preserveAspect = true;
  auto* button = go->AddComponent<render::Button>();
  // An offset equal to the caption's height puts it just below the button, outside its box.
  Line(go, "Caption", caption, {0.5f, 0}, {0, -26}, {size + 16, 26}, 18);
  GameObject* indicator = Element(go, "Indicator", {1, 1}, {8, 8}, {40, 40});
  GameObject* badge = Element(indicator, "Image", kMiddle, {0, 0}, {40, 40});
  Picture(badge, "badge");
  GameObject* count = Element(badge, "Count", kMiddle, {0, 1}, {30, 28});
  render::Text* countText = Label(count, "0", 22);
  // The tick shares the badge with the count, so hiding the badge for the plus hides both.
  GameObject* tick = Element(badge, "Check", kMiddle, {0, 0}, {40, 40});
  Picture(tick, "tick");
  tick->SetActive(false);
  GameObject* plus = Element(indicator, "Plus", kMiddle, {0, 0}, {40, 40});
  Picture(plus, "badge_plus");
  plus->AddComponent<ReplacesTheCount>();
  // Starting hidden leaves the stock badge as the one that shows.
  plus->SetActive(false);
  // Made after the picture and the indicator, so that its dark shade covers them. It starts off,
  // and the button looks open until the lock is switched on.
  GameObject* lock = Element(go, "Lock", kMiddle, {0, 0}, {size, size});
  lock->AddComponent<render::Image>()->color = {0.05f, 0.04f, 0.15f, 0.6f};
  Picture(Element(lock, "Icon", kMiddle, {0, 0}, {size * 0.5f, size * 0.5f}), "lock");
  lock->SetActive(false);
  auto* icon = go->AddComponent<BoostIcon>();
  icon->type = type;
  icon->boostCount = countText;
  // The plain OnClick knows no popup, so the handler checks for itself that the icon still exists.
  engine::Ref<BoostIcon> ref(icon);
  OnClick(button, [ref] {
    if (ref) ref->ActivateBoost();
  });
  return go;
}

// ---- the level popup ----

void MenuPlay(GameObject* canvas) {
  // The title is given as the bare word "Level"; LevelTitle then finds it on the ribbon and adds
  // the number, so it must come after the frame.
  auto p = Popup<LevelPopup>(canvas, std::string(ui_names::kMenuPlay), {460, 580}, "Level");
  LevelTitle(p.panel);
  StarRow(p.panel, -84, 70);
  // The counter picks its text from the goal sentences that CounterLabel hands it, so no wording
  // is set here.
  CounterLabel(p.panel, "TargetDescription1", kTop, {0, -170}, {400, 40}, 26, render::FontFace::Body);
  Line(p.panel, "BoostsCaption", "Boosts for this level", kTop, {0, -222}, {400, 30}, 20);
  GameObject* image = p.panel;
  // The three boosts stand 130 apart around the middle. Which boost a button stands for is set by
  // the type, not by the number in its name.
  BoostButton(image, "Boost1", BoostType::Packages, "Packages", kTop, {-130, -270});
  BoostButton(image, "Boost2", BoostType::Stripes, "Stripes", kTop, {0, -270});
  BoostButton(image, "Boost3", BoostType::Colorful_bomb, "Colour bomb", kTop, {130, -270});
  OnClick(TextButton(p.panel, "Play", "Play", Colour::Green, kBottom, {0, 40}, {250, 92}), p.popup,
          [](auto& m) { m.Play(); });
  CloseButton(p);
}

// ---- in a level ----

void MenuPause(GameObject* canvas) {
  auto p = Popup<PausePopup>(canvas, std::string(ui_names::kMenuPause), {440, 460}, "Paused");
  // Remembers the panel's place as built, so it comes before anything could move the panel.
  KeepClearOfTheRectangle(p);
  SoundAndMusic(p.panel, p.popup, 70, false);
  OnClick(TextButton(p.panel, "Play", "Resume", Colour::Green, kBottom, {0, 150}, {280, 88}), p.popup,
          [](auto& m) { m.Play(); });
  // Giving up leaves by BackToMap, while Resume uses the popup's own Play. The buttons span 50 to
  // 130 and 150 to 238 from the foot, a gap of 20.
  OnClick(TextButton(p.panel, "Quit", "Give up", Colour::Red, kBottom, {0, 50}, {280, 80}), p.popup,
          [](auto& m) { m.BackToMap(); });
}

void MenuComplete(GameObject* canvas) {
  // Short enough to fit below the rectangle ad that may follow a win.
  auto p = Popup<WinPopup>(canvas, std::string(ui_names::kMenuComplete), {460, 520}, "Well done!");
  KeepClearOfTheRectangle(p);
  StarRow(p.panel, -80, 84);
  Line(p.panel, "ScoreCaption", "Score", kTop, {0, -180}, {300, 32}, 24);
  // A plain label, not a counter as on the failed popup: it stays at "0" until some code writes
  // the score into it.
  GameObject* score = Element(p.panel, "Score", kTop, {0, -214}, {360, 64});
  Label(score, "0", 56, render::FontFace::Display, kGold);
  OnClick(TextButton(p.panel, "Again", "Play again", Colour::Blue, kBottom, {0, 146}, {250, 84}), p.popup,
          [](auto& m) { m.Again(); });
  OnClick(TextButton(p.panel, "Next", "Next", Colour::Green, kBottom, {0, 46}, {250, 92}), p.popup,
          [](auto& m) { m.Next(); });
}

void MenuFailed(GameObject* canvas) {
  auto p = Popup<FailedPopup>(canvas, std::string(ui_names::kMenuFailed), {460, 520}, "Level failed");
  KeepClearOfTheRectangle(p);
  Line(p.panel, "Message", "The goal was not reached this time.", kTop, {0, -90}, {410, 60}, 22);
  Line(p.panel, "ScoreCaption", "Score", kTop, {0, -160}, {300, 30}, 22);
  // A counter named "Score" keeps this number up to date, so the popup has nothing to write.
  CounterLabel(p.panel, "Score", kTop, {0, -194}, {360, 56}, 48);
  OnClick(TextButton(p.panel, "Again", "Try again", Colour::Green, kBottom, {0, 150}, {280, 88}), p.popup,
          [](auto& m) { m.Again(); });
  // The caption says Map, but both the object's name and the method are Play. Go by the method
  // when changing what the button does.
  OnClick(TextButton(p.panel, "Play", "Map", Colour::Blue, kBottom, {0, 50}, {280, 80}), p.popup,
          [](auto& m) { m.Play(); });
}

void PreFailedOffer(GameObject* canvas) {
  auto p = Popup<OutOfMovesPopup>(canvas, std::string(ui_names::kPreFailed), {460, 600}, "Out of moves!", Motion::Banner);
  // The goals: a tick or a cross for the level's goal and for the first star's score.
  GameObject* banner = Element(p.root, "Banner", kMiddle, {0, 150}, {400, 150});
  // The banner and the buttons below hang on the root and not on the panel, because the clip moves
  // "Banner", "Buy", "Video" and "GiveUp" as children of the root under exactly these names.
  Sliced(banner, "panel_inner", 32)->raycastTarget = false;
  GameObject* targets = Element(banner, "Targets", kMiddle, {0, 0}, {400, 150});
  const char* captions[] = {"Goal", "Score"};
  for (int n = 1; n <= 2; ++n) {
    const float y = n == 1 ? 36.0f : -36.0f;
    Line(targets, "Caption" + std::to_string(n), captions[n - 1], kMiddle, {-50, y}, {220, 44}, 28);
    // The tick and the cross of a row share one place and both start active, so one has to be
    // switched off for the row to read clearly.
    Picture(Element(targets, "TargetCheck" + std::to_string(n), kMiddle, {120, y}, {54, 54}), "tick");
    Picture(Element(targets, "TargetUnCheck" + std::to_string(n), kMiddle, {120, y}, {54, 54}), "cross");
  }
  // The question, and the gems there are to pay with (its "+" opens the gem shop, the offer kept).
  Line(p.root, "Offer", "Keep playing?", kMiddle, {-100, 40}, {190, 40}, 26);
  render::Button* addGems = Balance(p.root, "GemsBalance", "gem", "Gems", kMiddle, {96, 40});
  // Balance is called directly because GemsBalance hangs its capsule from the top of a panel, and
  // this one sits at the root's middle.
  OnClick(addGems, p.popup, [](auto& m) { m.BuyGems(); });
  render::Button* buy = GemsPriceButton(p.root, "Buy", "+5 moves", kMiddle, {0, -40}, {340, 92}, "arrows");
  auto* summary = p.root->AddComponent<PreFailed>();
  // These lookups are not tested for null: they rely on GemsPriceButton having been given an icon,
  // and on the popup having a title. Dropping either would break here.
  summary->buyButton = buy->gameObject()->transform().Find("Icon")->gameObject()->GetComponent<render::Image>();
  summary->offerText = buy->gameObject()->transform().Find("Text")->gameObject()->GetComponent<render::Text>();
  summary->title = p.panel->transform().Find("Title/Text")->gameObject()->GetComponent<render::Text>();
  // The first picture is the one the button was built with; the second is the clock, for an offer
  // of time.
  summary->buyButtons = {Sprite("arrows"), Sprite("clock")};
  // BuyFailed is handed the button's object, so the handler needs a reference that can tell when
  // it is gone.
  engine::Ref<GameObject> buyObject(buy->gameObject());
  OnClick(buy, p.popup, [buyObject](auto& m) {
    if (buyObject) m.BuyFailed(buyObject.get());
  });
  // The video button: the rewarded video pays the same continue.
  render::Button* video = TextButton(p.root, "Video", "Watch a video", Colour::Purple, kMiddle, {0, -136}, {320, 84});
  OnClick(video, p.popup, [](auto& m) { m.ShowAds(); });
  render::Button* giveUp = TextButton(p.root, "GiveUp", "Give up", Colour::Red, kMiddle, {0, -226}, {240, 76});
  OnClick(giveUp, p.popup, [](auto& m) { m.GiveUp(); });
  // Without a video ready, Give up takes the video's place.
  auto* closeUp = p.root->AddComponent<CloseUpWhenHidden>();
  closeUp->panel = engine::Ref<GameObject>(p.panel);
  // With the video hidden the panel closes up by 90, and Give up rises by the same: -226 + 90 =
  // -136, which is exactly the video's place.
  closeUp->bands = {{engine::Ref<GameObject>(video->gameObject()), 90, {{engine::Ref<GameObject>(giveUp->gameObject()), 90}}}};
}

void MenuPreGameOver(GameObject* canvas, int price) {
  auto p = Popup<LastChancePopup>(canvas, std::string(ui_names::kMenuPreGameOver), {440, 420}, "Last chance");
  Line(p.panel, "Message", "", kTop, {0, -90}, {380, 70}, 26);
  render::Button* play = GemsPriceButton(p.panel, "Play", "Continue", kBottom, {0, 150}, {300, 88});
  // Must follow GemsPriceButton, which makes the price label. The price is the one passed in while
  // building, so a later change of the cost needs another call.
  p.popup->ShowPrice(price);
  OnClick(play, p.popup, [](auto& m) { m.Play(); });
  OnClick(TextButton(p.panel, "No", "No, thanks", Colour::Red, kBottom, {0, 50}, {260, 76}), p.popup,
          [](auto& m) { m.CloseMenu(); });
}

// ---- shops ----

void GemsShop(GameObject* canvas) {
  auto p = Popup<GemsShopPopup>(canvas, std::string(ui_names::kGemsShop), {460, 700}, "Gems");
  // The balance only, on a shorter capsule: its "+" would open this very shop.
  render::Button* add = Balance(p.panel, "GemsBalance", "gem", "Gems", kTop, {0, -96});
  // Hides the "+" but keeps it, as the next step goes through it to reach the capsule.
  add->gameObject()->SetActive(false);
  // Balance returned the button, so its parent is the capsule. The counter ends at 128, and a
  // width of 136 leaves 8 units after it.
  add->transform().parent()->gameObject()->GetComponent<render::RectTransform>()->Place(kTop, {0, -96}, {136, 52});
  // The packs start 96 apart at -196, -292, -388 and -484, each 84 high. The last ends at 568 and
  // the video button begins at 578 from the top, so a fifth pack needs a taller panel. Their
  // number matches the four gemsProducts set in BuildGlobalPopups.
  for (int i = 1; i <= 4; ++i) {
    GameObject* pack = Element(p.panel, "Pack" + std::to_string(i), kTop, {0, -100.0f - 96.0f * i}, {400, 84});
    Sliced(pack, "panel_inner", 30)->raycastTarget = false;
    Picture(Element(pack, "Gem", {0, 0.5f}, {16, 0}, {56, 56}), "gem");
    Label(Element(pack, "Count", {0, 0.5f}, {84, 0}, {120, 56}), "", 36);
    // Count and price start empty here. The button's own label is named "Price", so that it can be
    // found under the pack's button.
    render::Button* buy = TextButton(pack, "Buy", "", Colour::Green, {1, 0.5f}, {-12, 2}, {150, 70}, "Price");
    engine::Ref<GameObject> packObject(pack);
    // The pack's object is passed on, which lets one Buy method serve all the packs.
    OnClick(buy, p.popup, [packObject](auto& m) {
      if (packObject) m.Buy(packObject.get());
    });
  }
  render::Button* video = TextButton(p.panel, "Video", "Free gems", Colour::Purple, kBottom, {0, 46}, {260, 76});
  OnClick(video, p.popup, [](auto& m) { m.ShowAds(); });
  CloseButton(p);
  auto* closeUp = p.root->AddComponent<CloseUpWhenHidden>();
  closeUp->panel = engine::Ref<GameObject>(p.panel);
  // The empty list means that nothing else shifts when the video button goes; the panel just
  // closes up by 90.
  closeUp->bands = {{engine::Ref<GameObject>(video->gameObject()), 90, {}}};
}

void LiveShop(GameObject* canvas) {
  auto p = Popup<LivesShopPopup>(canvas, std::string(ui_names::kLiveShop), {460, 600}, "Lives");
  Picture(Element(p.panel, "Heart", kTop, {0, -90}, {120, 120}), "life");
  // Made after the heart and placed over its middle, so the number of lives is drawn on it.
  CounterLabel(p.panel, "Lifes", kTop, {0, -118}, {80, 56}, 44);
  Line(p.panel, "Message", LifeShop::kRefillMessage, kTop, {0, -220}, {380, 36}, 24);
  // "Next life in 15:58": the caption, and the refill timer's label.
  Line(p.panel, "NextLife", "Next life in", kTop, {-50, -262}, {180, 30}, 22)->alignment = render::TextAnchor::MiddleRight;
  // The caption is right-aligned and ends at -50 + 90 = 40; the timer is left-aligned from 96 - 50
  // = 46. The two read as one line however long the time is.
  render::Text* timer = Line(p.panel, "Timer", "", kTop, {96, -262}, {100, 30}, 22);
  timer->alignment = render::TextAnchor::MiddleLeft;
  GemsBalance(p.panel, p.popup, {0, -308});
  render::Button* buy = GemsPriceButton(p.panel, "BuyLife", "Refill", kBottom, {0, 130}, {300, 88}, "life");
  engine::Ref<GameObject> buyObject(buy->gameObject());
  // BuyLife gets the button's object, as the purchase is tied to the button that was pressed.
  OnClick(buy, p.popup, [buyObject](auto& m) {
    if (buyObject) m.BuyLife(buyObject.get());
  });
  render::Button* video = TextButton(p.panel, "Video", "Free life", Colour::Purple, kBottom, {0, 40}, {260, 76});
  OnClick(video, p.popup, [](auto& m) { m.ShowAds(); });
  CloseButton(p);
  // With full lives the timer's line and the refill go, without a video its button: the panel
  // closes up over each (the balance comes up under the message, the refill down to the foot).
  engine::Ref<GameObject> balance(p.panel->transform().Find("GemsBalance")->gameObject());
  engine::Ref<GameObject> refill(buy->gameObject());
  auto* closeUp = p.root->AddComponent<CloseUpWhenHidden>();
  closeUp->panel = engine::Ref<GameObject>(p.panel);
  // The balance moves up from -308 to -262, the timer's line. The refill goes down from 130 to 40,
  // the video's place. Changing one of these positions means changing the matching shift.
  closeUp->bands = {{engine::Ref<GameObject>(timer->gameObject()), 46, {{balance, 46}}},
                    {refill, 90, {}},
                    {engine::Ref<GameObject>(video->gameObject()), 90, {{refill, -90}}}};
  // The refill price, the refill timer on "Image/Timer", and what shows with full lives.
  LifeShop::AttachTo(p.root);
}

void BoostShopPopup(GameObject* canvas) {
  // The leading :: picks the popup class; without it the name would mean this function.
  auto p = Popup<::BoostShopPopup>(canvas, std::string(ui_names::kBoostShop), {460, 560}, "Boost shop");
  // The shop logic is a component of its own beside the popup class, and is given the picture and
  // the description it works with.
  auto* shop = p.root->AddComponent<BoostShop>();
  shop->icon = Picture(Element(p.panel, "Icon", kTop, {0, -90}, {110, 110}), "plus");
  shop->description = Line(p.panel, "Description", "", kTop, {0, -212}, {400, 40}, 26);
  GemsBalance(p.panel, p.popup, {0, -262});
  engine::Ref<BoostShop> shopRef(shop);
  for (int i = 1; i <= 3; ++i) {
    // The packs stand at -140, 0 and 140; being 126 wide, they leave gaps of 14.
    render::Button* buy = TextButton(p.panel, "BuyBoost" + std::to_string(i), "", Colour::Green, kBottom,
                                     {-140.0f + 140.0f * static_cast<float>(i - 1), 40}, {126, 140}, "Count");
    GameObject* pack = buy->gameObject();
    // TextButton centred this label over the face. It is moved up to make room for the price and
    // the gem below it.
    if (auto* rect = pack->transform().Find("Count")->gameObject()->GetComponent<render::RectTransform>())
      rect->Place({0.5f, 1}, {0, -20}, {100, 44});
    // Price and gem together form a centred pair: the label's box ends at 18 and the gem begins at
    // 19.
    Label(Element(pack, "Price", {0.5f, 0}, {-12, 34}, {60, 40}), "", 30);
    Picture(Element(pack, "Gem", {0.5f, 0}, {34, 34}, {30, 30}), "gem");
    engine::Ref<GameObject> packRef(pack);
    // BuyBoost belongs to BoostShop and not to the popup, so the plain OnClick is used, and the
    // handler tests both references itself.
    OnClick(buy, [shopRef, packRef] {
      if (shopRef && packRef) shopRef->BuyBoost(packRef.get());
    });
  }
  CloseButton(p);
}

// ---- settings and notices ----

void Settings(GameObject* canvas) {
  // Short enough to fit below the rectangle ad that comes with it.
  auto p = Popup<SettingsPopup>(canvas, std::string(ui_names::kSettings), {440, 510}, "Settings");
  KeepClearOfTheRectangle(p);
  SoundAndMusic(p.panel, p.popup, 80, true, -86);
  // The names run crosswise: the button "Help" calls Info, and the button "Info" calls ShowInfo.
  OnClick(TextButton(p.panel, "Help", "How to play", Colour::Blue, kBottom, {0, 212}, {280, 76}), p.popup,
          [](auto& m) { m.Info(); });
  OnClick(TextButton(p.panel, "Info", "About boosts", Colour::Orange, kBottom, {0, 128}, {280, 76}), p.popup,
          [](auto& m) { m.ShowInfo(); });
  // Rating from here leaves the settings open, unlike the Rate popup, which closes itself
  // afterwards.
  OnClick(TextButton(p.panel, "Rate", "Rate the game", Colour::Green, kBottom, {0, 44}, {280, 76}), p.popup,
          [](auto& m) { popup_support::RateTheGame(m.recordStore.get()); });
  CloseButton(p);
}

void BoostInfo(GameObject* canvas) {
  // Short enough that its title stays clear of the banner along the top.
  auto p = Popup<BoostInfoPopup>(canvas, std::string(ui_names::kBoostInfo), {470, 630}, "Boosts");
  // The amounts in these texts, such as five moves and thirty seconds, are plain words and follow
  // no setting, so they have to be changed by hand along with the boosts.
  const struct {
    BoostType type;
    const char* text;
  } rows[] = {{BoostType::Packages, "Packages on the board at the start"},
              {BoostType::Stripes, "Striped pieces on the board at the start"},
              {BoostType::Colorful_bomb, "A colour bomb on the board at the start"},
              {BoostType::ExtraMoves, "Five more moves"},
              {BoostType::ExtraTime, "Thirty more seconds"},
              {BoostType::Bomb, "Blows up the piece you tap and those around it"},
              {BoostType::Hand, "One swap that needs no line"},
              {BoostType::Random_color, "New colours around the piece you tap"}};
  // Rows are 60 high and 64 apart. The eighth starts at 96 + 7 * 64 = 544 and ends at 604 of the
  // panel's 630, so a ninth would not fit.
  float y = -96;
  for (const auto& row : rows) {
    // The row is named after the type's number, not its place in the list, so reordering the list
    // keeps the names.
    GameObject* line = Element(p.panel, "Row" + std::to_string(static_cast<int>(row.type)), kTop, {0, y}, {420, 60});
    Picture(Element(line, "Icon", {0, 0.5f}, {4, 0}, {58, 58}), BoostPicture(row.type));
    render::Text* text = Line(line, "Text", row.text, {0, 0.5f}, {74, 0}, {340, 58}, 20);
    text->alignment = render::TextAnchor::MiddleLeft;
    y -= 64;
  }
  CloseButton(p);
}

void PurchaseNotice(GameObject* canvas) {
  auto p = Popup<PurchaseNoticePopup>(canvas, std::string(ui_names::kPurchaseNotice), {420, 340}, "Sorry");
  Line(p.panel, "Message", "Purchases are not available in this build.", kTop, {0, -90}, {360, 90}, 28)->wrap = true;
  OnClick(TextButton(p.panel, "Ok", "OK", Colour::Green, kBottom, {0, 50}, {200, 84}), p.popup,
          [](auto& m) { m.CloseMenu(); });
}

void Reward(GameObject* canvas) {
  auto p = Popup<RewardPopup>(canvas, std::string(ui_names::kReward), {420, 420}, "Reward!");
  // Sits on the panel, unlike the helpers of other popups, which sit on the root.
  auto* reward = p.panel->AddComponent<RewardIcon>();
  reward->icon = Picture(Element(p.panel, "Icon", kTop, {0, -90}, {130, 130}), "gem");
  // The gem comes first, the same picture the icon starts with; the life is the other reward.
  reward->sprites = {Sprite("gem"), Sprite("life")};
  Line(p.panel, "Message", "Thanks for watching!", kTop, {0, -232}, {360, 40}, 26);
  OnClick(TextButton(p.panel, "Ok", "Great", Colour::Green, kBottom, {0, 50}, {240, 84}), p.popup,
          [](auto& m) { m.CloseMenu(); });
}

GameObject* Rate(GameObject* canvas) {
  auto p = Popup<RatePopup>(canvas, std::string(ui_names::kRate), {440, 440}, "Rate us");
  StarRow(p.panel, -84, 64);
  // StarRow leaves the stars hidden until earned; here they are decoration, so all three are
  // switched on.
  for (int n = 1; n <= 3; ++n) p.panel->transform().Find("Star" + std::to_string(n))->gameObject()->SetActive(true);
  Line(p.panel, "Message", "Enjoying the game? Tell others with a rating!", kTop, {0, -160}, {380, 64}, 24);
  // The record store is taken from the popup before it closes. "Later" just closes and does
  // nothing about the rating.
  OnClick(TextButton(p.panel, "RateNow", "Rate", Colour::Green, kBottom, {0, 130}, {260, 84}), p.popup,
          [](auto& m) {
            popup_support::RateTheGame(m.recordStore.get());
            m.CloseMenu();
          });
  OnClick(TextButton(p.panel, "Later", "Later", Colour::Blue, kBottom, {0, 40}, {220, 74}), p.popup,
          [](auto& m) { m.CloseMenu(); });
  // The root is handed back, still closed, and BuildGlobalPopups passes it on to its caller.
  return p.root;
}

// ---- the level's own ----

void PrePlayBanner(GameObject* canvas) {
  // The panel settles at 0.28 s but OnFinished comes at 1.3 s, so the goal stands still for about
  // a second to be read.
  auto p = Popup<PrePlayPopup>(canvas, std::string(ui_names::kPrePlay), {440, 380}, "Level", Motion::Pop, 1.3f);
  LevelTitle(p.panel);
  CounterLabel(p.panel, "TargetDescription1", kTop, {0, -90}, {400, 40}, 26, render::FontFace::Body);
  auto* summary = p.root->AddComponent<PrePlay>();
  // The goal pictures and counts: ingredients or pieces to collect, jelly, or a score.
  GameObject* ingr = Element(p.panel, "Ingr", kMiddle, {0, -40}, {380, 120});
  // The two pictures start at the same spot and without a sprite, each with a counter at its lower
  // right corner.
  for (int n = 1; n <= 2; ++n) {
    GameObject* one = Element(ingr, "Ingr" + std::to_string(n), kMiddle, {0, 0}, {100, 100});
    one->AddComponent<render::Image>()->preserveAspect = true;
    CounterLabel(one, "TargetIngr" + std::to_string(n), {1, 0}, {6, -6}, {56, 44}, 34);
  }
  GameObject* blocks = Element(p.panel, "Blocks", kMiddle, {0, -40}, {200, 110});
  render::Image* jelly = Picture(Element(blocks, "Jelly", kMiddle, {-30, 0}, {100, 100}), "gem");
  // Picture looks in Sprites/UI, but the jelly lies one folder up, so the gem it was built with is
  // replaced here.
  jelly->sprite = render::Sprites::Load("Sprites/jelly_1");
  CounterLabel(blocks, "TargetBlocks", kMiddle, {56, -20}, {80, 50}, 38);
  GameObject* score = Element(p.panel, "ScoreTarget", kMiddle, {0, -40}, {260, 110});
  Picture(Element(score, "Star", kMiddle, {-70, 0}, {90, 90}), "star_on");
  CounterLabel(score, "TargetScore", kMiddle, {40, 0}, {150, 56}, 44);
  // The three goal displays share one place on the panel. PrePlay gets hold of each, so that it
  // can show the one that fits the level.
  summary->ingrObject = ingr;
  summary->blocksObject = blocks;
  summary->scoreTargetObject = score;
  // The list is read by index: 0 is deliberately empty, 1 and 2 are the ingredients.
  summary->ingrediendSprites = {nullptr,
                                render::Sprites::Load("Sprites/ingredient_1"),
                                render::Sprites::Load("Sprites/ingredient_2")};
  // The six pieces follow from index 3, so item_0 is at 3 and item_5 at 8. Adding an ingredient
  // before them would shift them all.
  for (int c = 0; c < 6; ++c) summary->ingrediendSprites.push_back(render::Sprites::Load("Sprites/item_" + std::to_string(c)));
}

void MenuGameOver(GameObject* canvas) {
  // There is no close button: the single way out from here is back to the map.
  auto p = Popup<GameOverPopup>(canvas, std::string(ui_names::kMenuGameOver), {440, 380}, "Game over");
  Line(p.panel, "Message", "No moves left for this level.", kTop, {0, -90}, {380, 60}, 26);
  OnClick(TextButton(p.panel, "Map", "Continue", Colour::Blue, kBottom, {0, 50}, {260, 84}), p.popup,
          [](auto& m) { m.BackToMap(); });
}

void BuildCompletionBanners(GameObject* canvas) {
  // These are bare ribbons, not popups: they have no popup class and no clips, and other code has
  // to find them by name and switch them on and off.
  const struct {
    const char* name;
    const char* text;
  } banners[] = {{"CompleteLabel", "Level complete!"}, {"PreCompleteBanner", "Well done!"}};
  for (const auto& b : banners) {
    GameObject* go = Element(canvas, b.name, kMiddle, {0, 80}, {480, 120});
    Picture(go, "ribbon");
    Label(Element(go, "Text", kMiddle, {0, 8}, {340, 60}), b.text, 40);
    go->SetActive(false);
  }
}

GameObject* BuildGlobalPopups(GameObject* canvasGlobal, LevelManager& lm) {
  // The gem shop's packs: more gems for the money in bigger packs.
  lm.gemsProducts = {{50, 0.99f}, {120, 1.99f}, {300, 4.99f}, {800, 9.99f}};
  // The order matters for what lies over what: a popup made later is drawn over earlier ones, so
  // the gem shop can open over the out-of-moves offer, and the purchase notice over the gem shop.
  MenuPlay(canvasGlobal);
  MenuPause(canvasGlobal);
  MenuComplete(canvasGlobal);
  MenuFailed(canvasGlobal);
  PreFailedOffer(canvasGlobal);
  // The cost is read now, so it must have its value before the popups are built.
  MenuPreGameOver(canvasGlobal, lm.FailedCost);
  BoostShopPopup(canvasGlobal);
  LiveShop(canvasGlobal);
  GemsShop(canvasGlobal);
  PurchaseNotice(canvasGlobal);
  Settings(canvasGlobal);
  BoostInfo(canvasGlobal);
  Reward(canvasGlobal);
  return Rate(canvasGlobal);
}

// Meant for the canvas of a level, apart from the shared one, so these have to be built again for
// each new level canvas.
void BuildLevelPopups(GameObject* canvas) {
  BuildCompletionBanners(canvas);
  PrePlayBanner(canvas);
  MenuGameOver(canvas);
}

}  // namespace ui_popups
