/*
 * Opens the privacy policy link in answer to the button.
 */
#include "ui/PrivacyPolicy.h"

#include "platform/engine/Application.h"
#include "ui/Links.h"

void PrivacyPolicy::PolicyButton() { engine::Application::OpenURL(links::privacyPolicy); }
