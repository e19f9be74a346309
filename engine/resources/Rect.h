// An axis-aligned rectangle in floats: a sprite's window on its texture, in pixels or in fractions.
// x, y is the lower-left corner, with y measured from the BOTTOM edge like every texture coordinate.
#pragma once

namespace engine {

struct RectF {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    constexpr float Right() const { return x + width; }
    constexpr float Top() const { return y + height; }
    constexpr bool operator==(const RectF&) const = default;
};

}  // namespace engine
