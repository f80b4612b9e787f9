// Every popup and the HUD at the reference size: each label's text fits its box at the size it is
// drawn, and no label is covered by a picture drawn after it or overlaps another label. The popups
// that come with the rectangle ad are checked with it on screen too.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/render/Graphic.h"
#include "platform/sdk/HouseAds.h"
#include "platform/sdk/Network.h"
#include "platform/sdl/Offscreen.h"
#include "services/AdObjects.h"
#include "services/AdsController.h"
#include "session/SessionFixture.h"
#include "support/CaseName.h"
#include "ui/PressElement.h"
#include "ui/SceneFlowPopups.h"
#include "ui/popups/PopupSupport.h"

namespace quince::test {
namespace {

// True only when the boxes run into each other by more than slack on both axes, so edges that
// touch or cross slightly don't count. With slack 3 and a spanning x 0 to 10, a box starting at x
// 8 gives 8 + 3 < 10, false, while one starting at 6 gives 9 < 10, true.
bool Overlap(const engine::Rect& a, const engine::Rect& b, float slack) {
  return a.x + slack < b.x + b.width && b.x + slack < a.x + a.width && a.y + slack < b.y + b.height &&
         b.y + slack < a.y + a.height;
}

std::string Describe(const engine::Rect& r) {
  std::ostringstream s;
  s << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
  return s.str();
}

struct Screen {
  const char* name;  // the popup shown ("Hud", "Map": none)
  const char* root;  // labels under this path are checked
  bool inLevel;      // opened during a level (else on the map)
  const char* limit = "0/20";
  const char* variant = "";
  void (*prepare)() = nullptr;  // run before the popup opens
  int pages = 1;                // pages turned with its "Next" button
  bool rectangle = false;       // with the house rectangle ad on screen
};

void LivesBelowTheCap() { Progress().SetLivesUnsaved(2); }
// The settings' pictures of how to play, as the game scene adds them.
void HowToPlayPopup() { ui_popups::HowToPlay(engine::GameObject::Find("CanvasGlobal")); }

class LayoutTest : public SessionTest, public ::testing::WithParamInterface<Screen> {
 protected:
  ~LayoutTest() override {
    engine::Engine::Reset();
    sdk::AdService::SetDefault(nullptr);
  }

  // The house ads loaded and the rectangle shown, as after a win.
  void RectangleOnScreen() {
    sdk::Network::SetReachable(true);
    sdk::HouseAdSettings settings;
    settings.loadLatency = 0.1;
    sdk::AdService::SetDefault(std::make_shared<sdk::HouseAdService>(settings));
    adObjects.Ensure();
    StepSeconds(1.5);
    ASSERT_TRUE(adObjects.controller());
    adObjects.controller()->ShowRect();
  }

  // The problems of the labels under `root` in the frame drawn now.
  std::vector<std::string> Problems(const std::string& root) {
    // A renderer of its own at 540 x 960. It must stay alive while the list is read, because list
    // below is a reference into it.
    sdl::OffscreenRenderer shot(540, 960);
    shot.Render();
    const render::DrawList& list = shot.lastList();
    // A label kept for the second pass. index is its place in the draw list, which is also the
    // drawing order, and ink is the area its letters take, not the box given to it.
    struct Shown {
      std::size_t index;
      std::string path, text;
      engine::Rect ink;
    };
    std::vector<Shown> labels;
    std::vector<std::string> out;
    for (std::size_t i = 0; i < list.commands.size(); ++i) {
      const render::DrawCommand& c = list.commands[i];
      if (c.kind != render::DrawCommand::Kind::Text) continue;
      const std::string path = ui::PathOf(*c.text->gameObject());
      // rfind from position 0 is a prefix test. It compares text and not path parts, so the root
      // "Level/Canvas" also takes in labels under "Level/Canvas/PrePlay" when they are drawn.
      if (path.rfind(root, 0) != 0) continue;
      const auto layout = shot.drawer().LayOutText(c, list.height);
      // Fitting the box and staying on the screen are separate checks: a label may fit a box that
      // itself hangs over the edge.
      if (!layout.fits) out.push_back(path + " \"" + c.text->text + "\" does not fit its box " + Describe(c.dest));
      const engine::Rect screen{0, 0, static_cast<float>(list.width), static_cast<float>(list.height)};
      if (layout.ink.x < screen.x || layout.ink.y < screen.y || layout.ink.x + layout.ink.width > screen.width ||
          layout.ink.y + layout.ink.height > screen.height)
        out.push_back(path + " runs off the screen " + Describe(layout.ink));
      // A label that already has a problem is kept as well, so one run also reports what covers or
      // overlaps it.
      labels.push_back({i, path, c.text->text, layout.ink});
    }
    // Without this, a wrong root or a popup that never opened would give no problems and pass.
    if (labels.empty()) out.push_back("no label under " + root + " is drawn");
    for (const Shown& l : labels) {
      // Starts just after the label, since only what is drawn later can lie on top of it. The
      // panel behind a label comes earlier in the list and is not compared.
      for (std::size_t j = l.index + 1; j < list.commands.size(); ++j) {
        const render::DrawCommand& c = list.commands[j];
        // Pictures at half opacity or less are taken as letting the text show through. Overlap
        // compares upright rectangles, so turned pictures are left out.
        if (c.kind == render::DrawCommand::Kind::Picture && c.color.a > 0.5f && c.axisAligned &&
            Overlap(l.ink, c.dest, 3))
          out.push_back(l.path + " \"" + l.text + "\" " + Describe(l.ink) + " is covered by a picture " + Describe(c.dest));
      }
      // Comparing only with later labels reports a pair once and keeps a label from being compared
      // with itself.
      for (const Shown& other : labels)
        if (other.index > l.index && Overlap(l.ink, other.ink, 3))
          out.push_back(l.path + " overlaps " + other.path + " " + Describe(l.ink) + " " + Describe(other.ink));
    }
    return out;
  }
};

TEST_P(LayoutTest, LabelsFitAndShow) {
  const Screen& s = GetParam();
  Build();
  UseLevel(SmallLevel(s.limit));
  Progress().SetGemsUnsaved(1234);  // a long balance
  if (s.inLevel) StartLevel();
  if (s.prepare) s.prepare();
  if (s.rectangle) {
    ASSERT_NO_FATAL_FAILURE(RectangleOnScreen());
  }
  if (std::string(s.name) != "Hud" && std::string(s.name) != "Map") {
    engine::GameObject* popup = popup_support::Global(s.name);
    if (!popup) popup = lm->LevelPopup(s.name);
    ASSERT_NE(popup, nullptr);
    popup->SetActive(true);
  }
  StepSeconds(std::string(s.name) == "PreFailed" ? 0.5 : 0.4);
  // Entering the pause brings an interstitial: closed once it can be, as a player would.
  if (auto ads = sdk::HouseAdService::Active(); ads && ads->Screen().fullScreen) {
    ASSERT_TRUE(StepUntil([&] { return ads->Screen().closeShown; }, 5));
    ads->CloseFullScreen();
    StepFrames(2);
  }
  // A popup with pages is checked on each of them.
  const std::string next = std::string(s.root) + "/Image/Next";
  for (int page = 1; page <= s.pages; ++page) {
    const auto problems = Problems(s.root);
    std::string all;
    for (const auto& p : problems) all += "\n  " + p;
    EXPECT_TRUE(problems.empty()) << "page " << page << all;
    std::string why;
    if (page < s.pages) {
      ASSERT_TRUE(ui::Press(next, [this] { StepFrames(1); }, why)) << why;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, LayoutTest,
    ::testing::Values(Screen{"MenuPlay", "CanvasGlobal/MenuPlay", false}, Screen{"MenuPause", "CanvasGlobal/MenuPause", true},
                      Screen{"MenuComplete", "CanvasGlobal/MenuComplete", true},
                      Screen{"MenuFailed", "CanvasGlobal/MenuFailed", true},
                      Screen{"PreFailed", "CanvasGlobal/PreFailed", true},
                      Screen{"MenuPreGameOver", "CanvasGlobal/MenuPreGameOver", true},
                      Screen{"GemsShop", "CanvasGlobal/GemsShop", false}, Screen{"LiveShop", "CanvasGlobal/LiveShop", false},
                      Screen{"BoostShop", "CanvasGlobal/BoostShop", false}, Screen{"Settings", "CanvasGlobal/Settings", false},
                      Screen{"BoostInfo", "CanvasGlobal/BoostInfo", false}, Screen{"Reward", "CanvasGlobal/Reward", false},
                      Screen{"Rate", "CanvasGlobal/Rate", false}, Screen{"PrePlay", "Level/Canvas/PrePlay", true},
                      Screen{"MenuGameOver", "Level/Canvas/MenuGameOver", true}, Screen{"Hud", "Level/Canvas", true},
                      Screen{"Hud", "Level/Canvas", true, "1/125", "Timed"},
                      Screen{"LiveShop", "CanvasGlobal/LiveShop", false, "0/20", "BelowTheCap", LivesBelowTheCap},
                      Screen{"QuitPanel", "CanvasGlobal/QuitPanel", false},
                      Screen{"Tutorial", "CanvasGlobal/Tutorial", false, "0/20", "", HowToPlayPopup, 5},
                      Screen{"CompleteLabel", "Level/Canvas/CompleteLabel", true},
                      Screen{"PreCompleteBanner", "Level/Canvas/PreCompleteBanner", true},
                      Screen{"Map", "LevelsMap/MapCanvas", false},
                      Screen{"MenuComplete", "CanvasGlobal/MenuComplete", true, "0/20", "WithTheRectangle", nullptr, 1, true},
                      Screen{"MenuFailed", "CanvasGlobal/MenuFailed", true, "0/20", "WithTheRectangle", nullptr, 1, true},
                      Screen{"MenuPause", "CanvasGlobal/MenuPause", true, "0/20", "WithTheRectangle", nullptr, 1, true},
                      Screen{"Settings", "CanvasGlobal/Settings", false, "0/20", "WithTheRectangle", nullptr, 1, true},
                      Screen{"QuitPanel", "CanvasGlobal/QuitPanel", false, "0/20", "WithTheRectangle", nullptr, 1, true}),
    [](const ::testing::TestParamInfo<Screen>& p) { return std::string(p.param.name) + p.param.variant; });

}  // namespace
}  // namespace quince::test
