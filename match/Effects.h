#pragma once
// The match engine's effects and its part of the game view, wired as the editor would:
//   "Prefabs/Effects/ItemExpl"  explosion of a cleared plain piece (the session pools 20 of them)
//   "Prefabs/Effects/Replace"   colour-bomb swirl over each piece it clears
//   "Prefabs/Effects/Firework"  sparks of an exploding package, tinted by the code
//   "Prefabs/Effects/Stripes"   the beam of a striped piece clearing its line
// and, under the game view's canvas, the "NoMoreMatches" banner and the praise words.
#include <vector>

#include "platform/engine/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"

class AI;
class Cascade;

namespace match_effects {

// Registers the templates above (again after Resources::ClearTemplates).
void RegisterTemplates();
// Points the cascade's effect fields at them.
void AssignEditorValues(Cascade& cascade);
// The stripe beam's length at its widest, in lengths of its picture.
inline constexpr float kStripeBeamReach = 1.9f;
// The colours of effects and floating scores, and of their outlines, per piece colour.
const std::vector<engine::Color>& PieceColours();
const std::vector<engine::Color>& PieceOutlineColours();
// The banner and the praise words under `canvas`, hidden; the praise words go into praiseWords.
void BuildHud(engine::GameObject* canvas, std::vector<engine::Ref<engine::GameObject>>& praiseWords);
// Everything above at once, plus the hint finder on its own object, searching the cascade's board.
AI* Install(Cascade& cascade, engine::GameObject* canvas, std::vector<engine::Ref<engine::GameObject>>& praiseWords);

// A time bonus leaving its piece: it floats up, grows and fades in one second.
void PlayTimeBonusFlight(engine::GameObject* bonus);

// On a pooled explosion: shows the picture of the colour its animator was given.
class ExplosionPicture : public engine::Behaviour {
 public:
  std::vector<render::SpritePtr> pictures;  // per piece colour
  void Awake() override;
  void LateUpdate() override;

 private:
  engine::Ref<engine::Animator> anim_;
  engine::Ref<render::SpriteRenderer> renderer_;
};

// On a banner or a praise word: plays its clip when shown and hides itself when the clip ends.
class SelfHidingBanner : public engine::Behaviour {
 public:
  SelfHidingBanner();
  void OnEnable() override;
};

}  // namespace match_effects
