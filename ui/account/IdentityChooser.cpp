/*
 * Pick and Cancel end in Answer, which replies and destroys the chooser; OnDestroy replies for one
 * left unanswered.
 */
#include "ui/account/IdentityChooser.h"

#include "platform/engine/GameObject.h"

void IdentityChooser::Awake() { current = this; }

void IdentityChooser::Pick(const std::string& playerId) { Answer(playerId); }

void IdentityChooser::Cancel() { Answer(std::nullopt); }

void IdentityChooser::Answer(std::optional<std::string> id) {
  if (!answer) return;
  auto reply = std::move(answer);
  // A moved-from std::function has an unspecified state; emptying it before the call stops a
  // second reply, also from OnDestroy.
  answer = nullptr;
  reply(std::move(id));
  engine::Destroy(gameObject());
}

void IdentityChooser::OnDestroy() {
  // A newer chooser may have taken `current` already.
  if (current == this) current = nullptr;
  if (auto reply = std::move(answer)) {
    answer = nullptr;
    reply(std::nullopt);
  }
}
