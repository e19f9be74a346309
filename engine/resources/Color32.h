// One pixel of a picture as the game keeps it in memory: red, green, blue, alpha, 8 bits each.
// Alpha is straight (colour channels are not multiplied by alpha); 0 is fully transparent.
#pragma once

#include <cstdint>

namespace engine {

struct Color32 {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    constexpr bool operator==(const Color32&) const = default;
};

// Texture storage is copied to and from decoder buffers byte for byte, in this order.
static_assert(sizeof(Color32) == 4, "Color32 must be four packed bytes: r, g, b, a");

}  // namespace engine
