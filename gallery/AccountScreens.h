#pragma once
// The gallery's screens of the account screen and the social features.
namespace gallery {

class Stage;

void AccountLogin(Stage& stage);
void AccountSignUp(Stage& stage);
void AccountForgot(Stage& stage);
void AccountCreated(Stage& stage);
void AccountProfile(Stage& stage);
void AccountWrongPassword(Stage& stage);
void AccountChooser(Stage& stage);
void AccountGoogleProfile(Stage& stage);
void MapWithFriends(Stage& stage);
void LevelPopupWithFriends(Stage& stage);
void LevelPopupServerBoard(Stage& stage);

}  // namespace gallery
