// Decodes PNG pictures with libpng: every colour type and depth, palette transparency, interlacing,
// into RGBA (16-bit channels keep their high byte). The declared size is checked against
// PictureLimits before any row is read, ancillary chunks are held to libpng's size limits, and a
// stream cut short ends in an error.
#pragma once

#include <cstddef>

#include "engine/resources/PictureLimits.h"

namespace engine {

class PngDecoder {
public:
    // Never throws; the result's reason says why nothing was decoded.
    static DecodedPicture Decode(const void* data, size_t size);
    // Reduced by the largest whole factor whose result still covers minWidth × minHeight (0 for
    // either: full size), summing rows as they are read so a large photo is never held whole; an
    // interlaced picture is decoded at full size.
    static DecodedPicture DecodeToFit(const void* data, size_t size, int minWidth, int minHeight);
    static bool HasSignature(const void* data, size_t size);
};

}  // namespace engine
