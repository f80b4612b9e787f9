#include "ui/SocialCalls.h"

#include "services/SocialController.h"

// The game scene's social controller; nothing happens while there is none.
namespace social_calls {
void CallFBLogin() {
  if (SocialController::THIS) SocialController::THIS->CallFBLogin();
}
void CallFBLogout() {
  if (SocialController::THIS) SocialController::THIS->CallFBLogout();
}
void Share() {
  if (SocialController::THIS) SocialController::THIS->Share();
}
}  // namespace social_calls
