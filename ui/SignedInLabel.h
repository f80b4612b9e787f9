#pragma once
// The menu's line saying who is signed in ("Signed in as Ada"), empty while nobody is; it follows
// the player's record, so a sign-in or a sign-out on the account screen shows at once.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "services/RecordStoreOwner.h"

namespace render {
class Text;
}

class SignedInLabel : public engine::Behaviour, public RecordUser {
 public:
  engine::Ref<render::Text> label;

  void Update() override;
};
