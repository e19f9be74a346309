// Decodes the print-style JPEGs (four components, CMYK or YCCK, as Photoshop and ImageMagick write them)
// that SDL_image hands back with raw ink values as colours. Texture tries this first; every other
// picture goes through SDL_image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class CmykJpeg {
public:
    enum class Outcome {
        notCmyk,  // not a JPEG, or a JPEG with one or three components: use the usual decoder
        decoded,  // `rgba` holds the picture
        failed,   // a CMYK JPEG that libjpeg could not decode; `reason` says why
    };

    struct Result {
        Outcome outcome = Outcome::notCmyk;
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgba;  // width * height * 4 bytes, TOP row first, alpha 255
        std::string reason;
    };

    // Never throws; a header libjpeg cannot read counts as notCmyk so that the usual decoder reports it.
    static Result Decode(const void* data, size_t size);
};

}  // namespace engine
