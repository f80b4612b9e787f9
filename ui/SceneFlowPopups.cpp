/*
 * Builds two popups from the widget kit: the question before quitting and the paged how-to-play
 * pictures. Each builder makes a frame with Popup, puts its widgets on the frame's panel and
 * returns the root. The quit panel passes its answers to the caller's callbacks, while the
 * how-to-play popup fills a Tutorial component that its Back and Next buttons drive.
 */
#include "ui/SceneFlowPopups.h"

#include <string>

#include "ui/popups/PopupFrame.h"
#include "ui/Tutorial.h"
#include "ui/UiNames.h"
#include "ui/popups/SettingsPopups.h"

namespace ui_popups {
namespace {

using engine::GameObject;
using namespace ui_kit;

struct Page {
  const char* picture;
  const char* caption;
};
// Rows are added to the pager in this order. The picture is a bare name: "page_swap" is loaded
// from "Sprites/Tutorial/page_swap".
constexpr Page kHowToPlay[] = {
    {"page_swap", "Drag a piece onto a neighbour to make a line of three or more of one kind."},
    {"page_specials", "Four in a row make a striped piece, an L or a T a package, five a colour bomb."},
    {"page_pairings", "Swap two special pieces together for a bigger blast."},
    {"page_goals", "Clear the jelly, bring the ingredients down, collect the pieces the level asks for."},
    {"page_boosts", "Boosts help when you are stuck: blow up a piece or change its colours."},
};

}  // namespace

GameObject* QuitPanel(GameObject* canvas, std::function<void()> quit, std::function<void()> stay) {
  auto p = Popup<QuitPopup>(canvas, std::string(ui_names::kQuitPanel), {440, 320}, "Leaving?");
  KeepClearOfTheRectangle(p);
  Label(Element(p.panel, "Label", {0.5f, 1}, {0, -95}, {380, 70}), "Quit the game?", 34, render::FontFace::Body);
  OnClick(TextButton(p.panel, "Yes", "Quit", Colour::Red, {0.5f, 0}, {-100, 60}, {170, 80}), std::move(quit));
  // An empty stay is allowed: the panel then just closes. Otherwise stay runs before the closing
  // starts.
  OnClick(TextButton(p.panel, "No", "Play on", Colour::Green, {0.5f, 0}, {100, 60}, {170, 80}), p.popup,
          [stay](QuitPopup& m) {
            if (stay) stay();
            m.CloseMenu();
          });
  return p.root;
}

GameObject* HowToPlay(GameObject* canvas) {
  auto p = Popup<HowToPlayPopup>(canvas, "Tutorial", {470, 640}, "How to play");
  auto* pager = p.panel->AddComponent<Tutorial>();
  GameObject* image = Element(p.panel, "Picture", {0.5f, 1}, {0, -82}, {420, 300});
  pager->image = image->AddComponent<render::Image>();
  pager->image->raycastTarget = false;
  pager->caption = Label(Element(p.panel, "Caption", {0.5f, 0}, {0, 150}, {420, 92}), "", 24, render::FontFace::Body);
  pager->caption->wrap = true;
  // Both lists grow together, so a picture and its caption share one index; adding to one alone
  // would shift the pairs.
  for (const Page& page : kHowToPlay) {
    pager->sprites.push_back(render::Sprites::Load(std::string("Sprites/Tutorial/") + page.picture));
    pager->captions.push_back(page.caption);
  }
  // Called after the lists, the image and the caption are in place, since the caption label starts
  // out empty.
  pager->SetImage();
  // The buttons hold a Ref, not the bare pointer, so a press after the pager is gone does nothing.
  engine::Ref<Tutorial> ref(pager);
  OnClick(TextButton(p.panel, "Back", "Back", Colour::Blue, {0.5f, 0}, {-120, 60}, {170, 80}), [ref] {
    if (ref) ref->Back();
  });
  OnClick(TextButton(p.panel, "Next", "Next", Colour::Blue, {0.5f, 0}, {120, 60}, {170, 80}), [ref] {
    if (ref) ref->Next();
  });
  CloseButton(p);
  return p.root;
}

}  // namespace ui_popups
