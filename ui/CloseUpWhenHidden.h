#pragma once
// A popup with elements that show only at times (the video button while a video is ready, the
// refill while lives are short) keeps no empty stripe where they were: each such element has a
// band of the panel, and while it is hidden the band closes up. The panel loses the closed bands
// at its foot (its top stays put), and the elements on the far side of a band move in over it.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

class CloseUpWhenHidden : public engine::Behaviour {
 public:
  // An element moved while a band is closed, by `shift` in its parent's units: a panel child
  // anchored at the panel's foot keeps its place on the screen with -height, one anchored at the
  // top (or placed over the whole popup) below the band comes up with +height.
  struct Mover {
    engine::Ref<engine::GameObject> go;
    float shift;
  };
  struct Band {
    engine::Ref<engine::GameObject> watched;  // the band closes while this is hidden
    float height;
    std::vector<Mover> movers;
  };
  engine::Ref<engine::GameObject> panel;
  std::vector<Band> bands;

  void LateUpdate() override;

 private:
  void Remember();
  struct Home {
    engine::Ref<engine::GameObject> go;
    float y;
  };
  std::vector<Home> homes_;
  float panelHeight_ = 0, panelY_ = 0;
  bool remembered_ = false;
  std::vector<bool> closed_;
};
