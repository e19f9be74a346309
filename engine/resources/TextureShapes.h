// Small picture shapings the screens use for icons and thumbnails: a picture cut to fill a box
// (cropped to the box's proportions, then scaled) and rounded corners made transparent. Both return
// new textures and leave the source alone.
#pragma once

#include <memory>

#include "engine/resources/Texture.h"

namespace engine {

// The centre of `source` cropped to the proportions of width × height, scaled to exactly that size
// (area-averaged when shrinking). Null (logged by the resize) for an empty source or size.
std::shared_ptr<Texture> CoverFit(const Texture& source, int width, int height);

// A copy whose four corners outside circles of `radius` pixels are transparent, with a one-pixel
// soft edge. A radius of 0 or less gives a plain copy; it is capped at half the shorter side.
std::shared_ptr<Texture> RoundedCorners(const Texture& source, float radius);

}  // namespace engine
