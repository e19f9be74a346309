// The browser build's JpegDecoder and PngDecoder: libjpeg and libpng are not built for it, so both
// decode through SDL_image's stb_image, with the same promises made here before stb_image sees a
// byte: the declared size is read from the header and held to PictureLimits, a stream cut short is
// refused, and a four-component (CMYK or YCCK) JPEG, which only libjpeg decodes, is refused with a
// reason and skipped (packaged content has none).
#ifdef __EMSCRIPTEN__

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "engine/resources/JpegDecoder.h"
#include "engine/resources/PngDecoder.h"

namespace engine {
namespace {

struct JpegFrame {
    int width = 0;
    int height = 0;
    int components = 0;
};

// The first frame header of a JPEG; false when the markers before it do not hold together.
bool readJpegFrame(const uint8_t* data, size_t size, JpegFrame& frame) {
    size_t at = 2;
    while (at + 4 <= size) {
        if (data[at] != 0xFF) return false;
        const uint8_t marker = data[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // markers without a length
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return false;  // the end, or a scan before any frame
        const size_t length = static_cast<size_t>(data[at + 2]) << 8 | data[at + 3];
        if (length < 2 || at + 2 + length > size) return false;
        const bool isFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (isFrame) {
            if (length < 8) return false;
            frame.height = data[at + 5] << 8 | data[at + 6];
            frame.width = data[at + 7] << 8 | data[at + 8];
            frame.components = data[at + 9];
            return true;
        }
        at += 2 + length;
    }
    return false;
}

// A whole JPEG ends with its end marker (encoders may pad after it with zeros).
bool jpegComplete(const uint8_t* data, size_t size) {
    while (size > 2 && data[size - 1] == 0) --size;
    return size >= 4 && data[size - 2] == 0xFF && data[size - 1] == 0xD9;
}

uint32_t bigEndian(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// A whole PNG has its header chunk first and its end chunk last.
bool pngComplete(const uint8_t* data, size_t size) {
    static const uint8_t iend[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    return size >= 8 + 25 + 12 && std::memcmp(data + size - 12, iend, 12) == 0;
}

DecodedPicture decodeWithStb(const void* data, size_t size, bool jpeg) {
    DecodedPicture result;
    SDL_RWops* input = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (input == nullptr) {
        result.reason = SDL_GetError();
        return result;
    }
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> loaded(jpeg ? IMG_LoadJPG_RW(input) : IMG_LoadPNG_RW(input),
                                                                     SDL_FreeSurface);
    SDL_RWclose(input);
    if (!loaded) {
        result.reason = IMG_GetError();
        if (result.reason.empty()) result.reason = "the decoder refused it";
        return result;
    }
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> rgba(
        SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
    if (!rgba) {
        result.reason = SDL_GetError();
        return result;
    }
    result.width = rgba->w;
    result.height = rgba->h;
    result.rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    const auto* rows = static_cast<const uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(result.rgba.data() + static_cast<size_t>(y) * rgba->w * 4, rows + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    return result;
}

}  // namespace

bool JpegDecoder::HasSignature(const void* data, size_t size) {
    const auto* b = static_cast<const unsigned char*>(data);
    return b != nullptr && size >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

DecodedPicture JpegDecoder::Decode(const void* data, size_t size) {
    DecodedPicture result;
    const auto* bytes = static_cast<const uint8_t*>(data);
    JpegFrame frame;
    if (!HasSignature(data, size) || !readJpegFrame(bytes, size, frame)) {
        result.reason = "not a JPEG picture";
        return result;
    }
    if (std::string refusal = PictureLimits::Refusal(frame.width, frame.height); !refusal.empty()) {
        result.reason = refusal;
        return result;
    }
    if (frame.components == 4) {
        result.reason = "a CMYK JPEG, which the browser build does not decode; the picture is skipped";
        return result;
    }
    if (!jpegComplete(bytes, size)) {
        result.reason = "the stream ends before the picture does";
        return result;
    }
    return decodeWithStb(data, size, true);
}

DecodedPicture JpegDecoder::DecodeToFit(const void* data, size_t size, int, int) { return Decode(data, size); }

bool PngDecoder::HasSignature(const void* data, size_t size) {
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return data != nullptr && size >= 8 && std::memcmp(data, signature, 8) == 0;
}

DecodedPicture PngDecoder::Decode(const void* data, size_t size) {
    DecodedPicture result;
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (!HasSignature(data, size) || size < 8 + 25 || std::memcmp(bytes + 12, "IHDR", 4) != 0) {
        result.reason = "not a PNG picture";
        return result;
    }
    if (std::string refusal = PictureLimits::Refusal(bigEndian(bytes + 16), bigEndian(bytes + 20)); !refusal.empty()) {
        result.reason = refusal;
        return result;
    }
    if (!pngComplete(bytes, size)) {
        result.reason = "the stream ends before the picture does";
        return result;
    }
    return decodeWithStb(data, size, false);
}

DecodedPicture PngDecoder::DecodeToFit(const void* data, size_t size, int, int) { return Decode(data, size); }

}  // namespace engine

#endif
