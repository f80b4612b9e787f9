#pragma once
// The chooser the local sign-in shows over the game: the answer goes back once, on a pick, on
// Cancel, or as a cancel when the chooser goes away unanswered (a scene change), so that a later
// sign-in is never left waiting for it.
#include <functional>
#include <optional>
#include <string>

#include "platform/engine/Component.h"

class IdentityChooser : public engine::Behaviour {
 public:
  // The chooser on screen, if any.
  static inline engine::Ref<IdentityChooser> current;

  std::function<void(std::optional<std::string>)> answer;

  void Pick(const std::string& playerId);
  void Cancel();

  void Awake() override;
  void OnDestroy() override;

 private:
  void Answer(std::optional<std::string> id);
};
