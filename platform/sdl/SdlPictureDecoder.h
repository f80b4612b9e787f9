#pragma once
// Installs SDL_image as the decoder of render::DecodePicture.
namespace sdl {
void InstallPictureDecoder();
}
