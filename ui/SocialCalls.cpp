#include "ui/SocialCalls.h"

// Wired to the social controller once it is part of the game.
namespace social_calls {
void CallFBLogin() {}
void CallFBLogout() {}
void Share() {}
}  // namespace social_calls
