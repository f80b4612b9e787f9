#pragma once
// A picture from an address, for a behaviour's routine: the download runs in the background, the
// routine waits for it frame by frame, and the bytes are decoded on the background worker. A download or
// a decoding that fails is logged and leaves the picture unset (`done` is not called).
#include <functional>
#include <string>

#include "platform/engine/Routine.h"
#include "platform/render/Sprite.h"

engine::Routine LoadPictureRoutine(std::string url, std::function<void(render::SpritePtr)> done);

// The picture cut to at most `side` × `side` pixels from its lower-left corner, pivot there, at
// `pixelsPerUnit` (the social pictures: 128, 1 pixel per unit).
render::SpritePtr SquarePicture(const render::SpritePtr& picture, float side, float pixelsPerUnit);
