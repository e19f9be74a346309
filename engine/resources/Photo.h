// A player's own photo, read for making a puzzle of it: JPEG or PNG only, upright as the camera's
// orientation says, decoded straight to about the size it will be shown at (a 50-megapixel photo is
// never held whole), and with any transparency laid over a background colour.
#pragma once

#include <cstddef>

#include "engine/resources/Color32.h"
#include "engine/resources/PictureLimits.h"

namespace engine {

class Photo {
public:
    // The photo upright, at least fitWidth × fitHeight where it is that large (0: full size); the
    // result's reason says why nothing was decoded.
    static DecodedPicture Decode(const void* data, size_t size, int fitWidth, int fitHeight, Color32 background);
};

}  // namespace engine
