// The orientation a phone writes into its photos' EXIF segment: the camera stores the sensor's rows
// as they came and records how the picture must be turned or mirrored to be seen upright. The
// reader walks the JPEG's segments and the TIFF directory inside with every offset and count
// checked, so a damaged or hostile segment reads as upright.
#pragma once

#include <cstddef>

#include "engine/resources/PictureLimits.h"

namespace engine {

class ExifOrientation {
public:
    // 1 to 8 as EXIF numbers them (1 upright; 3 upside down; 6 to be turned a quarter clockwise;
    // 8 a quarter anticlockwise; 2, 4, 5 and 7 the same mirrored); 1 when there is none.
    static int Read(const void* jpeg, size_t size);
    // Whether the orientation swaps the picture's width and height.
    static bool SwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }
    // Turns and mirrors `picture` so that it shows upright.
    static void Apply(DecodedPicture& picture, int orientation);
};

}  // namespace engine
