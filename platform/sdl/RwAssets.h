#pragma once
// The shipped data read through SDL's RWops: on the phone SDL_RWFromFile opens a relative name
// from the APK's assets, so the packed archive needs no unpacking.
namespace sdl {

// Makes engine::Assets open every file through SDL_RWFromFile.
void ReadAssetsThroughRwOps();

}  // namespace sdl
