#pragma once
// The social controller's calls the menus' buttons make; nothing happens while there is none.
namespace social_calls {
void CallFBLogin();
void CallFBLogout();
void Share();
}  // namespace social_calls
