/*
 * Turns a declared picture size into a refusal message, or an empty string when it fits.
 */
#include "engine/resources/PictureLimits.h"

namespace engine {

std::string PictureLimits::Refusal(int64_t width, int64_t height) {
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (width <= 0 || height <= 0) return "it declares a size of " + size;
    if (width > kMaxSide || height > kMaxSide)
        return "it declares " + size + " pixels, more than " + std::to_string(kMaxSide) + " on a side";
    // Both sides are at most 16384 here, so the product cannot overflow; 16384 x 4096 is exactly
    // the limit and passes.
    if (width * height > kMaxPixels)
        return "it declares " + size + " pixels, more than " + std::to_string(kMaxPixels / (1024 * 1024)) +
               " megapixels";
    return {};
}

}  // namespace engine
