/*
 * Ties the rectangle ad to popups opening and closing: settings and the quit question show it,
 * while the boosts' page removes it and brings it back on closing if its owner is still shown.
 */
#include "ui/popups/SettingsPopups.h"

#include "ui/AdCalls.h"
#include "ui/UiNames.h"
#include "ui/popups/PopupSupport.h"

void SettingsPopup::Shown() {
  ShowTheRectangle();
  popup_support::ShowSoundMarkers(gameObject(), recordStore.get());
}

void SettingsPopup::Info() {
  popup_support::ShowGlobal("Tutorial");
  ad_calls::HideRect();
  ad_calls::ShowBanner();
  CloseMenu();
}

void SettingsPopup::ShowInfo() { popup_support::ShowGlobal(ui_names::kBoostInfo); }

void BoostInfoPopup::Shown() { RectangleGone(); }

// Back on settings: the rectangle returns with it.
void BoostInfoPopup::Hidden() {
  if (RectangleOwnerShown()) ShowTheRectangle();
}

void QuitPopup::Shown() { ShowTheRectangle(); }
