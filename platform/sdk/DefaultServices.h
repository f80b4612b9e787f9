#pragma once
// Forgets every service's default instance (cloud database, authentication, Google-style sign-in,
// social network), so that the next use makes each anew in the data folder of that moment: a fresh
// world for the gallery, a scenario or a test.
namespace sdk {
void ResetDefaultServices();
}
