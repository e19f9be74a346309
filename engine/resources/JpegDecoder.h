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
    // Decodes at the smallest of 1/1, 1/2, 1/4 and 1/8 of the picture's size that is still at least
    // minWidth × minHeight (the DCT's own scaling: a large photo is never held at its full size);
    // 0 for either decodes at full size. The browser build decodes at full size.
    static DecodedPicture DecodeToFit(const void* data, size_t size, int minWidth, int minHeight);
    static bool HasSignature(const void* data, size_t size);
};

}  // namespace engine
