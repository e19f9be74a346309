/*
 * Cuts a window out of a source picture, blends it over the background and only then scales it. In
 * that order the scaling works on opaque pixels, so colour hidden under transparency cannot bleed
 * into the edges. Both functions leave the source as it is and return a new texture.
 */
#include "authoring/LevelPicture.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

std::shared_ptr<engine::Texture> LevelPicture::Flattened(const engine::Texture& source,
                                                         engine::Color32 background) {
    auto flat = std::make_shared<engine::Texture>(source.Width(), source.Height());
    std::vector<engine::Color32> pixels = source.GetPixels();
    for (engine::Color32& p : pixels) {
        if (p.a == 255) continue;
        auto mix = [&](uint8_t c, uint8_t bg) {
            // Adding 127 rounds to the nearest value: 0 over 250 at alpha 128 gives 31877 / 255 =
            // 125.
            return static_cast<uint8_t>((c * p.a + bg * (255 - p.a) + 127) / 255);
        };
        p = {mix(p.r, background.r), mix(p.g, background.g), mix(p.b, background.b), 255};
    }
    flat->SetPixels(pixels);
    return flat;
}

std::shared_ptr<engine::Texture> LevelPicture::Fit(const engine::Texture& source, Vector2Int size,
                                                   engine::Vector2 focus, float zoom,
                                                   engine::Color32 background) {
    const int sw = source.Width(), sh = source.Height();
    if (size.x <= 0 || size.y <= 0 || sw <= 0 || sh <= 0) {
        engine::Log::Error("level picture: empty source or target size");
        return nullptr;
    }
    zoom = std::max(1.0f, zoom);
    const double aspect = static_cast<double>(size.x) / size.y;
    double cw = sw, ch = sh;
    if (cw / ch > aspect)
        cw = ch * aspect;
    else
        ch = cw / aspect;
    // The lower bound keeps a pixel at extreme zoom, the upper keeps the offset ranges below from
    // turning negative.
    int cropW = std::clamp(static_cast<int>(std::lround(cw / zoom)), 1, sw);
    int cropH = std::clamp(static_cast<int>(std::lround(ch / zoom)), 1, sh);
    int left = static_cast<int>(std::lround(focus.x * sw - cropW / 2.0));
    int top = static_cast<int>(std::lround(focus.y * sh - cropH / 2.0));
    // Near a border the window slides inwards instead of shrinking: a 600 pixel crop of a 1600
    // pixel width with focus 0 starts at 0, not -300.
    left = std::clamp(left, 0, sw - cropW);
    top = std::clamp(top, 0, sh - cropH);
    // Textures count rows from the bottom.
    std::shared_ptr<engine::Texture> crop = source.Cropped(left, sh - top - cropH, cropW, cropH);
    if (!crop) return nullptr;
    std::shared_ptr<engine::Texture> flat = Flattened(*crop, background);
    if (flat->Width() == size.x && flat->Height() == size.y) return flat;
    return flat->Resized(size.x, size.y);
}
