/*
 * Builds a square icon by painting paper over the whole texture, then fitting each chosen picture
 * to a tile and blending it in through a rounded mask. The paper has to go down first, because the
 * tile corners blend with what the icon already holds.
 */
#include "authoring/MapIcon.h"

#include <algorithm>
#include <cmath>

#include "cutter/LevelPicture.h"
#include "engine/core/Log.h"

namespace {

constexpr int kGutter = 8;
constexpr float kCornerRadius = 22;

// How much of the pixel (x, y) of a w × h tile lies inside its rounded outline, 0..1.
float coverage(int x, int y, int w, int h, float radius) {
    float px = x + 0.5f, py = y + 0.5f;
    // The nearest point of the rectangle inset by the radius; along a straight side the distance
    // to it is measured square to that side, at a corner it is measured from the arc's centre.
    float cx = std::clamp(px, radius, w - radius), cy = std::clamp(py, radius, h - radius);
    float d = std::hypot(px - cx, py - cy);
    // A ramp one pixel wide smooths the arc. With radius 22, pixel (0, 0) is 30.4 away and gets 0,
    // while a pixel in the middle of the left side is 21.5 away and gets 1.
    return std::clamp(radius + 0.5f - d, 0.0f, 1.0f);
}

void drawTile(engine::Texture& icon, const engine::Texture& tile, int left, int bottom) {
    for (int y = 0; y < tile.Height(); ++y)
        for (int x = 0; x < tile.Width(); ++x) {
            float a = coverage(x, y, tile.Width(), tile.Height(), kCornerRadius);
            if (a <= 0) continue;
            engine::Color32 src = tile.GetPixel(x, y), dst = icon.GetPixel(left + x, bottom + y);
            auto mix = [a](uint8_t s, uint8_t d) { return static_cast<uint8_t>(std::lround(s * a + d * (1 - a))); };
            icon.SetPixel(left + x, bottom + y, {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), 255});
        }
}

}  // namespace

std::shared_ptr<engine::Texture> MapIcon::Make(const std::vector<std::shared_ptr<const engine::Texture>>& pictures,
                                               int size) {
    if (pictures.empty() || size < 4 * kGutter) {
        engine::Log::Error("map icon: no pictures to make it from");
        return nullptr;
    }
    auto icon = std::make_shared<engine::Texture>(size, size);
    std::vector<engine::Color32> paper(static_cast<size_t>(size) * size, LevelPicture::kBackground);
    icon->SetPixels(paper);
    const bool mosaic = pictures.size() >= 4;
    const int tiles = mosaic ? 2 : 1;
    // At size 256 a mosaic tile is (256 - 24) / 2 = 116 pixels and a single tile 240.
    const int tileSize = (size - (tiles + 1) * kGutter) / tiles;
    for (int i = 0; i < tiles * tiles; ++i) {
        // A null picture leaves its place as bare paper and the other tiles stay where they are.
        if (!pictures[static_cast<size_t>(i)]) continue;
        auto tile = LevelPicture::Fit(*pictures[static_cast<size_t>(i)], {tileSize, tileSize});
        if (!tile) continue;
        int column = i % tiles, rowFromTop = i / tiles;
        int left = kGutter + column * (tileSize + kGutter);
        // Rows count from the bottom, so at size 256 the upper mosaic tiles start at 132 and the
        // lower ones at 8.
        int bottom = size - (rowFromTop + 1) * (tileSize + kGutter);
        drawTile(*icon, *tile, left, bottom);
    }
    icon->Apply();
    return icon;
}
