#pragma once
// "Progress could not be saved": a banner at the top of the screen, shown for a few seconds when
// saving starts to fail (engine::SaveStatus), above every other canvas. Once per run of failures;
// the failed store is written again at its next save. One persistent instance. Other short words
// to the player that need no answer (a link no browser opened) use the same banner (Tell).
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace render {
class Text;
}

class SaveNotice : public engine::Behaviour {
 public:
  static engine::Ref<SaveNotice> Instance;
  static constexpr const char* kMessage = "Progress could not be saved.\nThe game will try again.";

  float showSeconds = 4.0f;
  // The banner (hidden while there is nothing to tell).
  engine::GameObject* panel = nullptr;
  render::Text* label = nullptr;

  // Shows `message` on the banner for its few seconds (nothing without the notice).
  static void Tell(const std::string& message);

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

 private:
  float shownFor_ = 0;
};

// Makes the notice once (its own canvas, kept across scene loads); later calls do nothing.
void EnsureSaveNotice();
