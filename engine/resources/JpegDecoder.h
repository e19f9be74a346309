// Decodes the JPEG pictures of the content and of downloads with libjpeg: baseline and progressive,
// grey, colour and the print-style four-component kinds (CMYK, YCCK) as Photoshop and ImageMagick
// write them. A declared size beyond PictureLimits, a stream that ends before the picture does and a
// progressive file with more scans than any encoder writes all end in an error, not a long decode.
#pragma once

#include <cstddef>

#include "engine/resources/PictureLimits.h"

namespace engine {

class JpegDecoder {
public:
    // Never throws; the result's reason says why nothing was decoded.
    static DecodedPicture Decode(const void* data, size_t size);
    static bool HasSignature(const void* data, size_t size);
};

}  // namespace engine
