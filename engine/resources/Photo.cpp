/*
 * Picks the decoder by the data's signature and returns the picture ready to show. A JPEG is
 * turned upright after decoding; a PNG is blended over the background until every pixel is opaque.
 */
#include "engine/resources/Photo.h"

#include <utility>

#include "engine/resources/ExifOrientation.h"
#include "engine/resources/JpegDecoder.h"
#include "engine/resources/PngDecoder.h"

namespace engine {

DecodedPicture Photo::Decode(const void* data, size_t size, int fitWidth, int fitHeight, Color32 background) {
    DecodedPicture picture;
    if (JpegDecoder::HasSignature(data, size)) {
        const int orientation = ExifOrientation::Read(data, size);
        // The fit is for the picture as shown: a photo turned a quarter is stored the other way round.
        if (ExifOrientation::SwapsSides(orientation)) std::swap(fitWidth, fitHeight);
        picture = JpegDecoder::DecodeToFit(data, size, fitWidth, fitHeight);
        // A failed decode passes through unchanged, since Apply skips a picture that is not ok, so
        // its reason reaches the caller.
        ExifOrientation::Apply(picture, orientation);
        return picture;
    }
    if (!PngDecoder::HasSignature(data, size)) {
        picture.reason = "only JPEG and PNG pictures can be made into puzzles";
        return picture;
    }
    picture = PngDecoder::DecodeToFit(data, size, fitWidth, fitHeight);
    for (size_t i = 0; i + 3 < picture.rgba.size(); i += 4) {
        const unsigned a = picture.rgba[i + 3];
        if (a == 255) continue;
        const uint8_t under[3] = {background.r, background.g, background.b};
        // Adding 127 rounds to nearest: 200 at alpha 128 over 100 gives (25600 + 12700 + 127) /
        // 255 = 150.
        for (int c = 0; c < 3; ++c) picture.rgba[i + c] = static_cast<uint8_t>((picture.rgba[i + c] * a + under[c] * (255 - a) + 127) / 255);
        picture.rgba[i + 3] = 255;
    }
    return picture;
}

}  // namespace engine
