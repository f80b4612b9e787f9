#include "ui/SocialCalls.h"

#include "services/FacebookManager.h"

// The game scene's social controller; nothing happens while there is none.
namespace social_calls {
void CallFBLogin() {
  if (FacebookManager::THIS) FacebookManager::THIS->CallFBLogin();
}
void CallFBLogout() {
  if (FacebookManager::THIS) FacebookManager::THIS->CallFBLogout();
}
void Share() {
  if (FacebookManager::THIS) FacebookManager::THIS->Share();
}
}  // namespace social_calls
