/*
 * Hands the privacy policy link to links::Open when PolicyButton is called.
 */
#include "ui/PrivacyPolicy.h"

#include "ui/Links.h"
#include "ui/OpenLink.h"

void PrivacyPolicy::PolicyButton() { links::Open(links::privacyPolicy); }
