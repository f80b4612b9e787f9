/*
 * Plays the burst of a tapped-piece boost and then applies its effect to the board. ShowEffect
 * only creates short-lived effect objects; OnFinished changes the pieces, starts the cascade and
 * removes this object.
 */
#include "session/BoostAnimation.h"

#include "board/Item.h"
#include "board/Square.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/render/ParticleSystem.h"
#include "session/LevelManager.h"
#include "match/Clearing.h"
#include "session/SessionAudio.h"

BoostAnimation::BoostAnimation() {
  RegisterMessage("ShowEffect", [this] { ShowEffect(); });
  // The message carries a plain int, so its values must match those of BoostType.
  RegisterMessage("OnFinished", [this](int type) { OnFinished(static_cast<BoostType>(type)); });
}

void BoostAnimation::ShowEffect() {
  const engine::Vec3 at = transform().position();
  engine::GameObject* firework = engine::Instantiate(engine::Resources::Load("Prefabs/Effects/Firework"), at);
  const bool colourChange = gameObject()->name().find("random_color_item") != std::string::npos;
  if (firework) {
    if (auto* particles = firework->GetComponentInChildren<render::ParticleSystem>(true)) {
      LevelManager* lm = session.get();
      const Item* piece = square ? square->item.get() : nullptr;
      // A colour change bursts in white. Otherwise the piece's colour is the index: with six
      // colours 0 to 5 are valid, and any other value keeps the prefab's own colour.
      if (colourChange)
        particles->startColor = engine::Color::White();
      else if (lm && piece && piece->COLOR >= 0 && piece->COLOR < static_cast<int>(lm->view.scoresColors.size()))
        particles->startColor = lm->view.scoresColors[static_cast<std::size_t>(piece->COLOR)];
    }
    engine::Destroy(firework, 1);
  }
  if (colourChange)
    if (engine::GameObject* circle = engine::Instantiate(engine::Resources::Load("Prefabs/Effects/CircleExpl"), at))
      engine::Destroy(circle, 0.4f);
}

void BoostAnimation::OnFinished(BoostType type) {
  LevelManager* lm = session.get();
  if (lm && square) {
    if (type == BoostType::Bomb) {
      if (Item* piece = square->item.get()) match_clearing::DestroyItem(*piece);
    } else if (type == BoostType::Random_color) {
      for (Item* piece : lm->board->ItemsAround(square.get()))
        if (piece && piece->currentType == ItemsTypes::NONE) piece->GenColor(-1, true);
    }
  }
  // Started after the pieces have changed, and also when the cell is gone, so the cascade still
  // runs after the boost.
  if (lm) lm->cascade->StartAfterDelay();
  session_audio::Play(lm ? lm->sounds.get() : nullptr, &SoundBase::explosion);
  engine::Destroy(gameObject());
}
