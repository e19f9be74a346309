// The browser build decodes pictures with stb_image only (no libjpeg): a four-component JPEG is
// recognised from its frame header and refused with a reason, and every other picture goes on to
// SDL_image as on the desktop. Packaged content holds no such pictures.
#ifdef __EMSCRIPTEN__

#include "engine/resources/CmykJpeg.h"

namespace engine {
namespace {

// The component count of the JPEG's frame header, or -1 when `data` is not a JPEG or has none.
int componentCount(const uint8_t* data, size_t size) {
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return -1;
    size_t at = 2;
    while (at + 4 <= size) {
        if (data[at] != 0xFF) return -1;
        const uint8_t marker = data[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return -1;  // end, or scan data before any frame
        const size_t length = static_cast<size_t>(data[at + 2]) << 8 | data[at + 3];
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) return at + 9 < size && length >= 8 ? data[at + 9] : -1;
        if (length < 2) return -1;
        at += 2 + length;
    }
    return -1;
}

}  // namespace

CmykJpeg::Result CmykJpeg::Decode(const void* data, size_t size) {
    Result result;
    if (componentCount(static_cast<const uint8_t*>(data), size) == 4) {
        result.outcome = Outcome::failed;
        result.reason = "a CMYK JPEG, which the browser build does not decode; the picture is skipped";
    }
    return result;
}

}  // namespace engine

#endif
