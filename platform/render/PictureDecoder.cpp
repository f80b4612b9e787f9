/*
 * Holds the one installed picture decoder behind a mutex and runs it for callers.
 */
#include "platform/render/PictureDecoder.h"

#include <mutex>

namespace render {
namespace {
std::mutex g_mutex;
PictureDecoder g_decoder;
}  // namespace

void SetPictureDecoder(PictureDecoder decoder) {
  std::lock_guard lock(g_mutex);
  g_decoder = std::move(decoder);
}

SpritePtr DecodePicture(std::string_view bytes, const std::string& name, std::string* error) {
  PictureDecoder decoder;
  {
    std::lock_guard lock(g_mutex);
    // Copied so that decoding runs outside the lock.
    decoder = g_decoder;
  }
  std::string why;
  SpritePtr picture = decoder ? decoder(bytes, name, why) : nullptr;
  if (!decoder) why = "no picture decoder is installed";
  // On success the caller's error string is left untouched.
  if (!picture && error) *error = why;
  return picture;
}

}  // namespace render
